#include "korrekt3/run/checking.h"

#include "korrekt3/dialog/error_window.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/session.h"

namespace korrekt3 {

namespace {

// The callback keeps a reference, so it must not outlive the Session.
std::function<void(std::string_view)> ErrorWindow(Session& s) {
  return [&s](std::string_view message) { ShowError(s, message); };
}

}  // namespace

void ShowError(Session& s, std::string_view message) {
  ShowError(s.windows, s.console, s.dos, message);
}

bool LoadDictionaries(Session& s, const std::string& base_name, const std::string& user_name,
                      const DialogSettings& settings) {
  // Kept before loading, so the settings stay even when loading fails.
  s.Dialog = settings;
  return LoadDictionaries(s.Dictionary, s.console, s.Settings, ErrorWindow(s), base_name,
                          user_name);
}

bool SaveUserDictionary(Session& s) { return SaveUserDictionary(s.Dictionary, ErrorWindow(s)); }

Verdict ShowCorrectionDialog(Session& s, std::string_view documentWord, std::string_view addForm) {
  const Encoding encoding = s.Pass.TextEncoding;
  const DialogContext context{s.windows,
                              s.console,
                              s.dos,
                              s.Dialog,
                              s.Suggestions,
                              s.Dictionary,
                              s.CurrentLineRow,
                              [encoding](char32_t code) { return CanHold(encoding, code); }};
  return ShowCorrectionDialog(context, documentWord, ShownWord(s, documentWord), addForm);
}

Verdict CheckWord(Session& s, std::string_view word) { return PassCheck(s)(word); }

PassCheck::PassCheck(Session& s)
    : s_(s),
      ask_([&s](std::string_view documentWord, std::string_view lookup_word) {
        return ShowCorrectionDialog(s, documentWord, lookup_word);
      }),
      report_(ErrorWindow(s)) {}

Verdict PassCheck::operator()(std::string_view word) const {
  // A known word is kept whatever comes: it needs no dialog to finish. The
  // pass's current word comes with the key its cutting made.
  const FoundWord& current = s_.Pass.Word;
  const bool cut = s_.Pass.Asking && word.data() == current.key;
  if (AcceptedAtOnce(s_.Dictionary, word, cut ? &current.memory_key : nullptr)) {
    return Verdict{true, 0, {}};
  }
  if (s_.console.FinishSignal() != 0) return VerdictOf(Decision::Exit);
  return CheckWord(s_.Dictionary, s_.Suggestions, word, ask_, report_);
}

}  // namespace korrekt3
