// Stub until the document pass lands.
#include "korrekt3/run/document.h"

#include "korrekt3/run/session.h"

namespace korrekt3 {

bool CheckDocument(Session&) { return true; }
void ShowContext(Session&) {}

}  // namespace korrekt3
