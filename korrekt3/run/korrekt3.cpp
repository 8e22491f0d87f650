#include "korrekt3/run/korrekt3.h"

#include <memory>

#include "korrekt3/run/config.h"
#include "korrekt3/run/session.h"

namespace korrekt3 {

int Korrekt3Main(pc::Console& console, const std::vector<std::string>& args) {
  // The session holds the dictionary engine and the line ring: too much
  // for the stack.
  auto session = std::make_unique<Session>(console);
  int code = RunKorrekt3(*session, args);
  // A stop leaves the screen as it is; make sure it is shown as it is.
  console.Present();
  return code;
}

}  // namespace korrekt3
