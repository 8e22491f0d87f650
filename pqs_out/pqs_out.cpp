// Stub until the redirector lands.
#include "pqs_out/pqs_out.h"

namespace pqs {

int PqsOutMain(pc::Console&, const std::vector<std::string>&) { return 0; }

}  // namespace pqs
