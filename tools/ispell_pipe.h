// kdict as an ispell-compatible speller for editors and mail programs.
//
//   kdict -a [OPTIONS]   the pipe protocol: a version line, then one answer
//                        block for every line read
//   kdict -l [OPTIONS]   the words of standard input the spell checker
//                        would stop at, one a line
//   kdict -v | -vv       the version line alone
//
// Each line of text gets one line for every word ("*" found, "-" found as
// words joined by hyphens, "& WORD N OFFSET: S1, S2" with the suggestions,
// "# WORD OFFSET" without any) and then an empty line; OFFSET counts the
// characters before the word in the line as read, a leading "^" included.
// Lines that start with a command character are commands and get no
// answer: "*WORD" and "&WORD" add to the user dictionary, "@WORD" accepts
// for the session, "#" saves the user dictionary, "!" and "%" switch terse
// mode (no "*" and "-" lines) on and off, "+", "-", "~..." and "$$..."
// (formatter modes and settings this speller has no use for) are taken and
// ignored; "^" makes the rest of the line text whatever it starts with.
//
// Text is UTF-8; a line that is not valid UTF-8 is read as Latin-1 and
// answered in Latin-1 (the encoding such clients use when none is set).
// The dictionaries are the spell checker's, found as it finds them;
// --dict BASE and --user FILE name others. The options of other spellers
// that clients pass (-d NAME, -p FILE, -B, -C, -m, -S, -i ENC, -T TYPE,
// --encoding=ENC, ...) are taken and ignored, but -d NAME is used when NAME
// is the base of a dictionary set.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pc/files.h"
#include "pc/settings.h"

namespace kdict {

// True when the command line asks for one of the modes above (its first
// argument is -a, -l, -v or -vv, or an option of theirs followed by one).
bool IsPipeCommand(const std::vector<std::string>& args);

// Runs the mode: 0 at the end of the input (and for -v), 2 when the
// dictionaries cannot be loaded or the output cannot be written, with the
// message on err; relative names are taken in files. Every answer is flushed as soon as it is
// complete.
int PipeMain(const std::vector<std::string>& args, const pc::Settings& settings, pc::Files& files,
             std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace kdict
