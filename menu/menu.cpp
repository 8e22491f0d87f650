// Stub until the menu lands.
#include "menu/menu.h"

namespace menu {

int MenuMain(pc::Console&) { return 0; }

}  // namespace menu
