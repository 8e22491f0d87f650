#include "korrekt3/run/korrekt3.h"

#include <memory>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/run/config.h"
#include "korrekt3/run/document.h"
#include "korrekt3/run/session.h"

namespace korrekt3 {

// The stages in their order; a false result is a stop: the process ends at
// once with exit code 0, windows left as they are drawn.
int RunKorrekt3(Session& s, const std::vector<std::string>& args) {
  ChooseColours(s);
  if (!ReadCommandLine(s, args)) return 0;
  if (!ReadConfiguration(s)) return 0;
  DialogSettings settings = MakeDialogSettings(s.Config);
  settings.ContextProcedure = [&s] { ShowContext(s); };
  if (!LoadDictionaries(s, "dict", "dict.u", settings)) return 0;
  if (!CheckDocument(s)) {
    // The words added before the pass broke off (a full disk) are the
    // user's work as well.
    if (s.Dictionary.UserList.length > s.Dictionary.UserLoadedLength) SaveUserDictionary(s);
    return 0;
  }
  SaveUserDictionary(s);
  if (s.TitleWindow != kNoWindow) s.windows.CloseWindow(s.TitleWindow);
  s.windows.ShowCursor();
  return 0;
}

int Korrekt3Main(pc::Console& console, const std::vector<std::string>& args) {
  // A closed terminal or a polite kill finishes the check as Exit would, so
  // that the corrections and added words of the run are kept.
  console.ReportFinishSignals();
  // The session holds the dictionary engine and the line ring: too much
  // for the stack.
  auto session = std::make_unique<Session>(console);
  int code = RunKorrekt3(*session, args);
  // A stop leaves the screen as it is; make sure it is shown as it is.
  console.Present();
  if (const int sig = console.FinishSignal(); sig != 0) return 128 + sig;
  return code;
}

}  // namespace korrekt3
