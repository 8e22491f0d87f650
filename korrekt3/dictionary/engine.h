// The dictionary engine's state: the main dictionary's index and blocks, the
// three word texts, the auxiliary list of remembered decisions, the memory
// budget and the pending error message. One record, owned by the engine
// from LoadDictionaries to SaveUserDictionary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "korrekt3/dialog/dialog.h"
#include "pc/files.h"

namespace korrekt3 {

struct Session;

struct DictionaryEngine {
  // Filled in by the dictionary module.
  std::string ErrorText;  // at most 100 characters; empty = none
};

// The loading itself, without the error window: false leaves the message
// in engine.ErrorText. largestFreeBlock is the memory budget's start.
bool LoadDictionaryFiles(DictionaryEngine& engine, const std::string& baseName,
                         const std::string& userName, int64_t largestFreeBlock);

// The base name to load: baseName itself when its data file (".D") is in
// the current folder (names matched ignoring case), else the same name in
// the installed data folder (KORREKT3_DICT_DIR, else the folder set at build
// time), else baseName (so that the usual message follows).
std::string FindDictionaryBase(const std::string& baseName);

// Loads the five files; false after a failure was shown in the error window.
bool LoadDictionaries(Session& s, const std::string& baseName, const std::string& userName,
                      const DialogSettings& settings);
// Writes the user dictionary back (messages in the error window) and
// releases the engine's data.
void SaveUserDictionary(Session& s);
void ReleaseDictionaries(DictionaryEngine& engine);

// Adds the lookup word to the user dictionary text when it fits.
void AddToUserDictionary(DictionaryEngine& engine, std::string_view lookupWord);

}  // namespace korrekt3
