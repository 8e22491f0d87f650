#include "korrekt3/run/korrekt3.h"

#include <memory>
#include <string>
#include <utility>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/run/config.h"
#include "korrekt3/run/document.h"
#include "korrekt3/run/session.h"

namespace korrekt3 {

namespace {

constexpr const char kBaseName[] = "dict";

const char kHelp[] =
    "Usage: korrekt3 FILE [CONFIG]\n"
    "Check the spelling of the text file FILE word by word, with a correction\n"
    "dialog for every word the dictionaries do not hold. CONFIG is an optional\n"
    "28-byte configuration file (see 'man korrekt3').\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Any other argument is a file name; a file named --help, -h or --version\n"
    "is reached as ./--help and so on.\n"
    "Exit status: 0 checked to the end (or stopped with Exit), 1 stopped on a\n"
    "failure, 2 wrong command line or no terminal.\n";

const char kVersion[] = "korrekt3 (Korrektura suite) 1.0\n";

}  // namespace

// The stages in their order; a false result is a stop: the run ends at
// once, windows left as they are drawn, with the code that says why.
int RunKorrekt3(Session& s, const std::vector<std::string>& args, std::vector<std::string>& notes) {
  ChooseColours(s);
  if (!ReadCommandLine(s, args)) {
    return args.size() == 1 || args.size() == 2 ? kExitFailed : kExitUsage;
  }
  if (!ReadConfiguration(s)) return kExitFailed;
  DialogSettings settings = MakeDialogSettings(s.Config);
  settings.ContextProcedure = [&s] { ShowContext(s); };
  const UserDictionaryPlace user = FindUserDictionary(s.Settings, s.console.files());
  if (!LoadDictionaries(s, kBaseName, user.name, settings)) {
    // The error window is gone with the screen; this line stays.
    notes.push_back(s.Dictionary.ErrorText + " (" +
                    DictionaryWhereabouts(kBaseName, s.Settings, s.console.files()) + ")");
    return kExitFailed;
  }
  // The pass's messages are written in its windows, in rows that the
  // shell's next lines scroll away, and the error window is gone with the
  // screen: a stop's message goes to standard error as well. (The messages
  // before them are lines of their own that stay.)
  std::string stop;
  if (!CheckDocument(s, &stop)) {
    notes.push_back(stop);
    // The words added before the pass broke off (a full disk) are the
    // user's work as well.
    if (!s.Dictionary.User.added.empty() && !SaveUserDictionary(s)) {
      notes.push_back(s.Dictionary.ErrorText);
    }
    for (std::string& line : UnstoredNotes(s.Dictionary)) notes.push_back(std::move(line));
    return kExitFailed;
  }
  // Each was told under the context lines; the count stays after the screen.
  if (const uint32_t n = s.Pass.not_replaced; n != 0) {
    notes.push_back(std::to_string(n) + (n == 1 ? " replacement was" : " replacements were") +
                    " not made: the line would pass 239 characters with DOS line ends "
                    "(KORREKT3_LINE_ENDS=crlf)");
  }
  if (const uint32_t n = s.Pass.not_encoded; n != 0) {
    notes.push_back(std::to_string(n) + (n == 1 ? " replacement was" : " replacements were") +
                    " not made: the document's encoding has no room for its characters");
  }
  const bool saved = SaveUserDictionary(s);
  if (!saved) notes.push_back(s.Dictionary.ErrorText);
  // Every word the dialog took and the file did not is named.
  const std::vector<std::string> lost = UnstoredNotes(s.Dictionary);
  notes.insert(notes.end(), lost.begin(), lost.end());
  if (s.TitleWindow != kNoWindow) s.windows.CloseWindow(s.TitleWindow);
  s.windows.ShowCursor();
  return saved && lost.empty() ? kExitChecked : kExitFailed;
}

int RunKorrekt3(Session& s, const std::vector<std::string>& args) {
  std::vector<std::string> notes;
  return RunKorrekt3(s, args, notes);
}

int Korrekt3Main(pc::Console& console, const pc::Settings& settings,
                 const std::vector<std::string>& args, std::vector<std::string>& notes) {
  // A closed terminal or a polite kill finishes the check as Exit would, so
  // that the corrections and added words of the run are kept.
  console.ReportFinishSignals();
  // The session holds the dictionary engine and the line ring: too much
  // for the stack.
  auto session = std::make_unique<Session>(console);
  session->Settings = settings;
  int code = RunKorrekt3(*session, args, notes);
  // A stop leaves the screen as it is; make sure it is shown as it is.
  console.Present();
  if (const int sig = console.FinishSignal(); sig != 0) return 128 + sig;
  return code;
}

int Korrekt3Main(pc::Console& console, const pc::Settings& settings,
                 const std::vector<std::string>& args) {
  std::vector<std::string> notes;
  return Korrekt3Main(console, settings, args, notes);
}

int Korrekt3Program(const std::vector<std::string>& args, const pc::Settings& settings,
                    const pc::ConsoleOpener& open, std::FILE* out, std::FILE* err) {
  switch (pc::AskedFor(args)) {
    case pc::Asked::Help: return pc::WriteAnswer("korrekt3", kHelp, out, err);
    case pc::Asked::Version: return pc::WriteAnswer("korrekt3", kVersion, out, err);
    case pc::Asked::Nothing: break;
  }
  std::vector<std::string> warnings = pc::ConsoleSettingWarnings(settings);
  if (auto warning = EncodingSettingWarning(settings.Value("KORREKT3_ENCODING"))) {
    warnings.push_back(std::move(*warning));
  }
  if (auto warning = LineEndsSettingWarning(settings)) warnings.push_back(std::move(*warning));
  return pc::RunOnConsole("korrekt3", open, warnings, err,
                          [&](pc::Console& console, std::vector<std::string>& notes) {
                            return Korrekt3Main(console, settings, args, notes);
                          });
}

}  // namespace korrekt3
