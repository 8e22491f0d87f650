#include "pqs_out/target.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "pc/files.h"
#include "pc/text_util.h"
#include "pqs_out/command_line.h"

namespace pqs {

namespace {

constexpr int kErrorPauseMs = 55;  // one tick

std::string Setting(const pc::Settings& settings, const std::string& port,
                    const std::string& fallback) {
  const std::string name = "PQS_" + port;
  const char* value = settings.Value(name);
  return value && *value ? std::string(value) : fallback;
}

// Opens a port's device (or spool file) for writing, without waiting; -1
// with the reason in error when it does not open.
int OpenPort(pc::Files& files, const std::string& path, pc::FileError& error) {
  pc::File port = files.Create(path, pc::Make::Append, 0666, pc::Accept::Device);
  if (!port.IsOpen()) {
    error = port.error();
    return -1;
  }
  int fd = ::fcntl(port.Fd(), F_DUPFD_CLOEXEC, 0);
  port.Close();
  if (fd < 0) error = pc::FileError::Refused;
  return fd;
}

// A device or FIFO that is there but cannot take a job now (no spooler
// reading yet, busy, off line, out of paper) opens later.
bool NotReady(const pc::FileInfo& info, pc::FileError error) {
  if (info.kind != pc::FileInfo::Kind::Fifo && info.kind != pc::FileInfo::Kind::Device)
    return false;
  return error == pc::FileError::NotRegular || error == pc::FileError::Busy ||
         error == pc::FileError::Io || error == pc::FileError::NoSpace;
}

class PosixTarget : public Target {
 public:
  PosixTarget(int fd, int wait_ms, const std::function<bool()>& keep_waiting)
      : fd_(fd), wait_ms_(wait_ms), keep_waiting_(keep_waiting) {
    Opened();
  }
  // A device not ready yet, opened by reopen (-1: still not) at the first
  // write that finds it ready.
  PosixTarget(std::function<int()> reopen, int wait_ms, const std::function<bool()>& keep_waiting)
      : reopen_(std::move(reopen)), wait_ms_(wait_ms), keep_waiting_(keep_waiting) {}
  ~PosixTarget() override {
    if (fd_ >= 0) ::close(fd_);
  }

  size_t Write(const uint8_t* data, size_t count) override {
    if (fd_ < 0) {
      fd_ = reopen_();
      if (fd_ < 0) {
        Breathe();
        return 0;
      }
      Opened();
    }
    if (!seekable_) return Send(data, count);
    // Start where the last whole write ended, and cut off what a refused
    // one left behind, so the file never holds a chunk's bytes twice. A
    // file written in order is already there: no seek for it.
    if (!in_place_ && ::lseek(fd_, committed_, SEEK_SET) != committed_) return 0;
    in_place_ = true;
    if (Send(data, count) == count) {
      committed_ += static_cast<off_t>(count);
      return count;
    }
    while (::ftruncate(fd_, committed_) != 0 && errno == EINTR) {
    }
    in_place_ = false;
    return 0;
  }

 private:
  void Opened() {
    struct stat st {};
    seekable_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (!seekable_) return;
    const off_t size = st.st_size;
    // A port set to a plain file gets each job after the last one.
    if (fcntl(fd_, F_GETFL) & O_APPEND) committed_ = size;
    in_place_ = ::lseek(fd_, 0, SEEK_CUR) == committed_;
  }

  // A full disk or a device error answers at once; a breath here keeps the
  // retry loop at the prompt from spinning the processor.
  void Breathe() const { ::poll(nullptr, 0, std::min(wait_ms_, kErrorPauseMs)); }

  // Waits up to wait_ms for room, a tick at a time, while keep_waiting agrees.
  bool WaitForRoom() {
    pollfd p{fd_, POLLOUT, 0};
    for (int waited = 0; waited < wait_ms_; waited += kErrorPauseMs) {
      int ready;
      do {
        ready = ::poll(&p, 1, std::min(kErrorPauseMs, wait_ms_ - waited));
      } while (ready < 0 && errno == EINTR);
      if (ready > 0) return (p.revents & POLLOUT) != 0;
      if (ready < 0) return false;
      if (keep_waiting_ && !keep_waiting_()) return false;
    }
    return false;
  }

  // Writes as much as the target takes, waiting at most wait_ms for it to
  // take more whenever it is full.
  size_t Send(const uint8_t* data, size_t count) {
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::write(fd_, data + done, count - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (WaitForRoom()) continue;
      } else {
        Breathe();
      }
      break;  // an error, nothing taken, or no room in time: refused
    }
    return done;
  }

  int fd_ = -1;
  std::function<int()> reopen_;
  int wait_ms_;
  std::function<bool()> keep_waiting_;
  bool seekable_ = false;
  bool in_place_ = true;  // the file's offset is at committed_
  off_t committed_ = 0;
};

}  // namespace

std::string DevicePath(const std::string& device_name, const pc::Settings& settings) {
  const std::string name = pc::AsciiUpper(device_name);
  if (name == "PRN") return Setting(settings, "PRN", DevicePath("LPT1", settings));
  if (name == "AUX") return Setting(settings, "AUX", DevicePath("COM1", settings));
  if (name.size() == 4 && name[3] >= '1') {
    int n = name[3] - '1';
    if (name.compare(0, 3, "LPT") == 0 && n < 3)
      return Setting(settings, name, "/dev/lp" + std::to_string(n));
    if (name.compare(0, 3, "COM") == 0 && n < 4)
      return Setting(settings, name, "/dev/ttyS" + std::to_string(n));
  }
  return {};
}

std::vector<std::string> PortSettingWarnings(const pc::Settings& settings) {
  std::vector<std::string> lines;
  for (std::string_view port : kDeviceNames) {
    const std::string name = "PQS_" + std::string(port);
    const char* value = settings.Value(name);
    if (value && !*value)
      lines.push_back(name + " is empty; using " + DevicePath(std::string(port), settings));
  }
  return lines;
}

bool PosixTargetOpener::Create(const std::string& name, int guard_fd) {
  created_.Close();
  struct stat print_file;
  const pc::FileInfo target = files_.Info(name, true);
  if (guard_fd >= 0 && target.kind != pc::FileInfo::Kind::Missing &&
      ::fstat(guard_fd, &print_file) == 0 &&
      target.id == pc::FileId{static_cast<uint64_t>(print_file.st_dev),
                              static_cast<uint64_t>(print_file.st_ino)}) {
    return false;
  }
  // A FIFO a spooler reads, or a device named as a file, may be written;
  // a FIFO nobody reads refuses instead of hanging.
  created_ = files_.Create(name, pc::Make::Truncate, 0666, pc::Accept::Device);
  if (!created_.IsOpen()) return false;
  created_name_ = name;
  return true;
}

std::unique_ptr<Target> PosixTargetOpener::Open(const std::string& name, bool device) {
  if (!device) {
    if (!created_.IsOpen() || created_name_ != name) return nullptr;
    int fd = ::fcntl(created_.Fd(), F_DUPFD_CLOEXEC, 0);
    created_.Close();
    if (fd < 0) return nullptr;
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    return std::make_unique<PosixTarget>(fd, wait_ms_, keep_waiting_);
  }
  std::string path = DevicePath(name, settings_);
  if (path.empty()) return nullptr;
  // A port's setting may name its device (or a spool file) through a link.
  if (files_.Info(path, true).kind == pc::FileInfo::Kind::Missing) return nullptr;
  const std::string real = files_.RealPath(path);
  // A port is never emptied; one set to a plain file (a spool file) is
  // written at its end, so no earlier job is overwritten or left half in it.
  const std::string target = real.empty() ? path : real;
  pc::FileError error = pc::FileError::None;
  int fd = OpenPort(files_, target, error);
  if (fd < 0 && NotReady(files_.Info(target, true), error)) {
    pc::Files& files = files_;
    return std::make_unique<PosixTarget>(
        [&files, target] {
          pc::FileError ignored;
          return OpenPort(files, target, ignored);
        },
        wait_ms_, keep_waiting_);
  }
  if (fd < 0) return nullptr;
  return std::make_unique<PosixTarget>(fd, wait_ms_, keep_waiting_);
}

}  // namespace pqs
