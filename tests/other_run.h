// Another process holding the lock of a file, as a second run of a program
// would, until the object ends. Shared by the test runners.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "pc/files.h"

namespace suite_test {

class OtherRun {
 public:
  explicit OtherRun(const std::string& name) {
    if (pipe(ready_) != 0 || pipe(done_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      pc::File held = pc::OpenLocked(pc::DiskFiles(), name, 0, false);
      char c = held.IsOpen() ? 'y' : 'n';
      if (write(ready_[1], &c, 1) != 1) _exit(2);
      if (read(done_[0], &c, 1) < 0) _exit(2);
      _exit(0);
    }
    char c = 0;
    holding_ = child_ > 0 && read(ready_[0], &c, 1) == 1 && c == 'y';
  }
  ~OtherRun() {
    if (child_ > 0) {
      if (write(done_[1], "x", 1) != 1) kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    for (int fd : {ready_[0], ready_[1], done_[0], done_[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;

  // The lock is taken and held.
  bool Holding() const { return holding_; }

 private:
  pid_t child_ = -1;
  int ready_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  bool holding_ = false;
};

}  // namespace suite_test
