/*
 * Starts the program and replaces the global allocation operators for the whole process. The
 * throwing forms of new go through the two OrEnd helpers, which end the run when memory is gone,
 * while the nothrow forms hand a null pointer back to the caller. Both kinds draw on malloc or
 * posix_memalign, so one free serves every delete. main then gathers the arguments and settings
 * and passes them to Korrekt3Program, whose result becomes the exit status.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "korrekt3/run/korrekt3.h"
#include "pc/settings.h"
#include "pc/terminal/terminal.h"

// Memory. The allocations the dictionaries make ask with nothrow and tell
// the user in their own words when they get nothing. Any other allocation
// that fails leaves the run nothing sound to go on with: it ends here with
// one line on standard error and the terminal given back, instead of an
// exception nobody catches and an abort.
namespace {

// The terminal comes first, so that the message lands on the restored screen. write and _exit need
// no memory from operator new and run no exit handlers or static destructors, which could allocate
// and fail again.
[[noreturn]] void OutOfMemory() {
  pc::GiveBackTerminalNow();
  static const char kMessage[] = "korrekt3: out of memory\n";
  ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
  _exit(1);
}

// malloc may answer a request for 0 bytes with null, which would pass for exhausted memory; new
// must return a real pointer.
void* Allocate(std::size_t n) { return std::malloc(n == 0 ? 1 : n); }

void* AllocateAligned(std::size_t n, std::align_val_t alignment) {
  void* p = nullptr;
  // posix_memalign refuses an alignment smaller than a pointer: with 8-byte pointers 4 is raised
  // to 8, while the 64 of WordMemory's sets stays.
  const std::size_t a = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  return posix_memalign(&p, a, n == 0 ? 1 : n) == 0 ? p : nullptr;
}

void* AllocateOrEnd(std::size_t n) {
  void* p = Allocate(n);
  if (!p) OutOfMemory();
  return p;
}

void* AllocateAlignedOrEnd(std::size_t n, std::align_val_t alignment) {
  void* p = AllocateAligned(n, alignment);
  if (!p) OutOfMemory();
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
// WordMemory::Add gets its sets here, as their alignment of 64 exceeds the usual one; its hot
// places come from the plain nothrow form.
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

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::TerminalOptions options;
  // The console callback holds options by reference, so options must outlive the call below.
  options.settings = pc::SettingsFromProcess(SUITE_DATA_DIR);
  return korrekt3::Korrekt3Program(
      args, options.settings,
      [&options](std::string& error) { return pc::OpenTerminalConsole(options, error); }, stdout,
      stderr);
}
