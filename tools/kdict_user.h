// kdict user: the user dictionary from the command line, the same file
// korrekt3 uses (see korrekt3/dictionary/user_dictionary.h for where it lies
// and how it is read).
//
//   kdict user list               the words, one a line, as stored
//   kdict user add WORD...        adds the words korrekt3 would look up
//   kdict user remove WORD...     removes them, in any case
//   kdict user import FILE...     adds the words of word lists: one word a
//                                 line, a list of korrekt3, aspell or hunspell
//
// Each change is made under the list's lock and put in place through a
// temporary file, as korrekt3's save does. The list's name is the first
// line on standard error. Exit codes: 0 done, 1 a word was not stored (or
// not there to remove, or the list could not be read or written: each named
// with the reason), 2 a wrong command line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pc/files.h"
#include "pc/settings.h"

namespace kdict {

// args are the arguments after "user".
int UserCommand(const std::vector<std::string>& args, const pc::Settings& settings,
                pc::Files& files, std::FILE* out, std::FILE* err);

}  // namespace kdict
