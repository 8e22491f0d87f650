// Where a run's modules meet: the dictionary's loading, saving and word
// check with the error window and the correction dialog handed in, all on
// one Session.
#pragma once

#include <string>
#include <string_view>

#include "korrekt3/dialog/dialog.h"

namespace korrekt3 {

struct Session;

// The error window over the session's screen and keyboard.
void ShowError(Session& s, std::string_view message);

// Keeps the dialog's settings and loads the dictionaries; false after a
// failure was shown in the error window.
bool LoadDictionaries(Session& s, const std::string& baseName, const std::string& userName,
                      const DialogSettings& settings);
// Writes the user dictionary back (messages in the error window) and
// releases the engine's data; false when it could not be written.
bool SaveUserDictionary(Session& s);

// The dialog over the session's suggestions: ORs its flag into
// s.CorrectionFlags and sets s.ReplacementWord for Chosen, Typed and By-Pass.
void ShowCorrectionDialog(Session& s, std::string_view documentWord, std::string_view addForm);

// True: the word is accepted. False: s.CorrectionFlags and
// s.ReplacementWord say what the user decided (both empty after an error);
// asked to finish (the terminal went away), as after Exit.
bool CheckWord(Session& s, std::string_view word);

}  // namespace korrekt3
