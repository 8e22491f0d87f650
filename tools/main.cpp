// Stub until the dictionary tool lands.
#include <cstdio>

int main() {
  std::puts("usage: kdict build|dump|stats|list|suggest ...");
  return 2;
}
