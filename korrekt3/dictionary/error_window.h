// The red error window of the dictionary engine.
#pragma once

#include <string_view>

namespace korrekt3 {

struct Session;

// Shows the message (cut to 76 characters) and waits for one key.
void ShowError(Session& s, std::string_view message);

}  // namespace korrekt3
