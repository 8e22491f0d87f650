// Where a run's modules meet: the dictionary's loading, saving and word
// check with the error window and the correction dialog handed in, all on
// one Session.
#pragma once

#include <string>
#include <string_view>

#include "korrekt3/dialog/dialog.h"
#include "korrekt3/dictionary/lookup.h"

namespace korrekt3 {

struct Session;

// The error window over the session's screen and keyboard.
void ShowError(Session& s, std::string_view message);

// Keeps the dialog's settings and loads the dictionaries; false after a
// failure was shown in the error window.
bool LoadDictionaries(Session& s, const std::string& base_name, const std::string& user_name,
                      const DialogSettings& settings);
// Writes the user dictionary back (messages in the error window) and
// releases the engine's data; false when it could not be written.
bool SaveUserDictionary(Session& s);

// The dialog over the session's suggestions: the user's decision.
Verdict ShowCorrectionDialog(Session& s, std::string_view documentWord, std::string_view addForm);

// Accepted, or what the user decided (flags and replacement empty after an
// error was shown); asked to finish (the terminal went away), as after Exit.
Verdict CheckWord(Session& s, std::string_view word);

// CheckWord for every word of a pass, with the dialog and the error window
// it may call made once for the pass rather than for each word.
class PassCheck {
 public:
  explicit PassCheck(Session& s);
  Verdict operator()(std::string_view word) const;

 private:
  Session& s_;
  DecisionRequest ask_;
  ErrorReport report_;
};

}  // namespace korrekt3
