// Stub until the dialog lands.
#include "korrekt3/dialog/dialog.h"

#include "korrekt3/run/session.h"

namespace korrekt3 {

void ShowCorrectionDialog(Session& s, std::string_view, std::string_view) { s.CorrectionFlags |= FlagBypass; }

}  // namespace korrekt3
