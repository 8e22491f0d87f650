#include "korrekt3/run/checking.h"

#include "korrekt3/dictionary/error_window.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/session.h"

namespace korrekt3 {

namespace {

std::function<void(std::string_view)> ErrorWindow(Session& s) {
  return [&s](std::string_view message) { ShowError(s, message); };
}

Verdict AskUser(Session& s, std::string_view documentWord, std::string_view addForm) {
  const DialogContext context{s.windows,     s.console,    s.dos,           s.Dialog,
                              s.Suggestions, s.Dictionary, s.CurrentLineRow};
  return ShowCorrectionDialog(context, documentWord, ShownWord(s, documentWord), addForm);
}

}  // namespace

void ShowError(Session& s, std::string_view message) {
  ShowError(s.windows, s.console, s.dos, message);
}

bool LoadDictionaries(Session& s, const std::string& baseName, const std::string& userName,
                      const DialogSettings& settings) {
  s.Dialog = settings;
  return LoadDictionaries(s.Dictionary, s.console, s.Settings, ErrorWindow(s), baseName, userName);
}

bool SaveUserDictionary(Session& s) { return SaveUserDictionary(s.Dictionary, ErrorWindow(s)); }

void ShowCorrectionDialog(Session& s, std::string_view documentWord, std::string_view addForm) {
  const Verdict verdict = AskUser(s, documentWord, addForm);
  s.CorrectionFlags |= verdict.flags;
  if (verdict.flags & (FlagChosen | FlagTyped | FlagBypass)) s.ReplacementWord = verdict.replacement;
}

bool CheckWord(Session& s, std::string_view word) {
  s.ReplacementWord.clear();
  s.CorrectionFlags = 0;
  if (s.console.FinishSignal() != 0) {
    s.CorrectionFlags = FlagExit;
    return false;
  }
  const Verdict verdict = CheckWord(
      s.Dictionary, s.Suggestions, word,
      [&s](std::string_view documentWord, std::string_view lookupWord) {
        return AskUser(s, documentWord, lookupWord);
      },
      ErrorWindow(s));
  s.CorrectionFlags = verdict.flags;
  s.ReplacementWord = verdict.replacement;
  return verdict.accepted;
}

}  // namespace korrekt3
