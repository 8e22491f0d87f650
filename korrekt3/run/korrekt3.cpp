// Stub until the main flow lands.
#include "korrekt3/run/korrekt3.h"

#include "korrekt3/run/session.h"

namespace korrekt3 {

int Korrekt3Main(pc::Console&, const std::vector<std::string>&) { return 0; }

}  // namespace korrekt3
