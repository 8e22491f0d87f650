// The dictionary tool's commands.
//
//   kdict build [--fit] [--group-words N] WORDLIST... BASE
//   kdict dump BASE
//   kdict stats BASE
//   kdict list [--dict BASE] [--user FILE] [--lines] [--suggest] [FILE...]
//   kdict suggest [--dict BASE] [--user FILE] WORD...
//   kdict user list|add|remove|import ...   (kdict_user.h)
//   kdict -a | -l | -v    an ispell-compatible speller (ispell_pipe.h)
//
// Exit codes: 0 done (list: no word printed), 1 list printed a word,
// 2 usage or error, with the message on err.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pc/settings.h"

namespace kdict {

// args are the arguments after the program's name; settings give
// KORREKT3_ENCODING, KORREKT3_DICT_DIR, PC_FREE_MEMORY and the installed
// data folder, read once in main.
int KdictMain(const std::vector<std::string>& args, const pc::Settings& settings, std::FILE* out,
              std::FILE* err);
// The same with the input that `list -` and the speller modes read
// (the other form reads stdin).
int KdictMain(const std::vector<std::string>& args, const pc::Settings& settings, std::FILE* in,
              std::FILE* out, std::FILE* err);

}  // namespace kdict
