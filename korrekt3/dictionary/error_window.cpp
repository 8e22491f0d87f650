// Stub until the error window lands.
#include "korrekt3/dictionary/error_window.h"

#include "korrekt3/run/session.h"

namespace korrekt3 {

void ShowError(Session& s, std::string_view) { s.console.keyboard().ReadKey(); }

}  // namespace korrekt3
