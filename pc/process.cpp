// Stub until child processes land.
#include "pc/process.h"

namespace pc {

ChildResult RunChild(Console&, const std::string&, const std::vector<std::string>&) { return {}; }

}  // namespace pc
