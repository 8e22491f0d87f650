// The replaceable forms of operator new and delete live in this file, next
// to StartProgram, so that a program linking it gets them all together.
#include "pc/entry/entry.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pc {

namespace {

// Read by the allocation failure path, which has nothing else to go on; a
// process-wide fact of the program, set once by its main.
ProgramStart g_start;

[[noreturn]] void OutOfMemory() {
  if (g_start.give_back) g_start.give_back();
  // Nothing may allocate here: the line is put together on the stack.
  char line[128];
  const size_t name = std::min(std::strlen(g_start.name), sizeof line - 32);
  std::memcpy(line, g_start.name, name);
  static constexpr char kTail[] = ": out of memory\n";
  std::memcpy(line + name, kTail, sizeof kTail - 1);
  const ssize_t ignored = write(STDERR_FILENO, line, name + sizeof kTail - 1);
  (void)ignored;
  _exit(1);
}

}  // namespace

void StartProgram(const ProgramStart& start) {
  g_start = start;
  if (!g_start.name) g_start.name = "";
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace pc

namespace {

void* Allocate(std::size_t n) { return std::malloc(n == 0 ? 1 : n); }

void* AllocateAligned(std::size_t n, std::align_val_t alignment) {
  void* p = nullptr;
  const std::size_t a = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  return posix_memalign(&p, a, n == 0 ? 1 : n) == 0 ? p : nullptr;
}

void* AllocateOrEnd(std::size_t n) {
  void* p = Allocate(n);
  if (!p) pc::OutOfMemory();
  return p;
}

void* AllocateAlignedOrEnd(std::size_t n, std::align_val_t alignment) {
  void* p = AllocateAligned(n, alignment);
  if (!p) pc::OutOfMemory();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return AllocateOrEnd(n); }
void* operator new[](std::size_t n) { return AllocateOrEnd(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAlignedOrEnd(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAlignedOrEnd(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
