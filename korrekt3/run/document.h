// The pass over the document.
#pragma once

#include <cstdint>

namespace korrekt3 {

struct Session;

struct PassState {
  // Filled in by the document pass module.
};

// Reads, checks and rewrites the input; false when the run must stop (the
// message has been shown).
bool CheckDocument(Session& s);
// Draws the recent lines with the current word highlighted; sets
// s.CurrentLineRow.
void ShowContext(Session& s);

}  // namespace korrekt3
