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
    "  -x             keep no FILE.BAK (as mail programs ask their speller)\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Any other argument is a file name; a file named --help, -h or --version\n"
    "is reached as ./--help and so on.\n"
    "Exit status: 0 checked to the end (or stopped with Exit), 1 stopped on a\n"
    "failure, 2 wrong command line or no terminal.\n";

const char kVersion[] = "korrekt3 (Korrektura suite) 1.0\n";

// Every cell given back, whatever the run left drawn: the terminal shows
// the caller's screen as it was (what was drawn over it on the normal
// screen, with a configuration file, comes back blank), and what the run
// has to say is in the notes, written under the command.
void GiveBackScreen(pc::Console& console) {
  pc::Screen& screen = console.screen();
  for (int row = 0; row < pc::kRows; ++row) {
    for (int column = 0; column < pc::kColumns; ++column) {
      pc::Cell cell = screen.At(column, row);
      cell.foreign = true;
      screen.Put(column, row, cell);
    }
  }
  console.Present();
}

// The line under the command after a check: what it did.
std::string EndLine(const Session& s) {
  const PassCounts& c = s.Pass.counts;
  const auto count = [](uint32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string line = s.InputName + ": " + count(c.checked, "word checked", "words checked") + ", " +
                     std::to_string(c.replaced) + " replaced, " + std::to_string(c.added) +
                     " added, " + std::to_string(c.ignored) + " ignored";
  if (s.Pass.Stopping) line += "; stopped at Exit";
  return line;
}

}  // namespace

// The stages in their order; a false result is a stop: the run ends at
// once, windows left as they are drawn, with the code that says why and its
// reason for standard error in notes.
int RunKorrekt3(Session& s, const std::vector<std::string>& args, std::vector<std::string>& notes) {
  ChooseColours(s);
  std::string reason;
  if (!ReadCommandLine(s, args, &reason)) {
    notes.push_back(reason);
    return args.size() == 1 || args.size() == 2 ? kExitFailed : kExitUsage;
  }
  if (!ReadConfiguration(s, &reason)) {
    notes.push_back(reason);
    return kExitFailed;
  }
  // The title window, which covers the whole screen, is shown at once:
  // a terminal then keeps the caller's screen and cursor aside until the
  // end, however fast the check.
  if (s.TitleWindow != kNoWindow) s.console.Present();
  DialogSettings settings = MakeDialogSettings(s.Config);
  settings.ContextProcedure = [&s] { ShowContext(s); };
  const UserDictionaryPlace user = FindUserDictionary(s.Settings, s.console.files());
  if (!LoadDictionaries(s, kBaseName, user.name, settings)) {
    // The error window is gone with the screen; this line stays.
    notes.push_back(s.Dictionary.ErrorText + " (" +
                    DictionaryWhereabouts(kBaseName, s.Settings, s.console.files()) + ")");
    return kExitFailed;
  }
  // The pass's messages are written in its windows, which are given back
  // with the terminal: a stop's message goes to standard error as well.
  std::string stop;
  if (!CheckDocument(s, &stop)) {
    notes.push_back(stop);
    // The words added before the pass broke off (a full disk) are the
    // user's work as well.
    if (!s.Dictionary.user.added.empty() && !SaveUserDictionary(s)) {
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
                 const std::vector<std::string>& args, std::vector<std::string>& notes,
                 std::string* end_line) {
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
  if (code == kExitChecked && end_line) *end_line = EndLine(*session);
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
  // ispell's -x before the file, which mail programs pass to their
  // speller: no backup of the copy they hand over.
  std::vector<std::string> file_args = args;
  pc::Settings run_settings = settings;
  if (!file_args.empty() && file_args.front() == "-x") {
    file_args.erase(file_args.begin());
    run_settings.Set("KORREKT3_BACKUP", "off");
  }
  return pc::RunOnConsole(
      "korrekt3", open, warnings, err, [&](pc::Console& console, std::vector<std::string>& notes) {
        std::string end_line;
        const int code = Korrekt3Main(console, run_settings, file_args, notes, &end_line);
        if (!end_line.empty()) notes.push_back(end_line);
        GiveBackScreen(console);
        return code;
      });
}

}  // namespace korrekt3
