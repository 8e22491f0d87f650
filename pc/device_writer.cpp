#include "pc/device_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "pc/links.h"

namespace pc {

namespace {

constexpr int kTickMs = 55;

// Opens a port's device (or spool file) for writing, without waiting; -1
// with the reason in error when it does not open.
int OpenPort(Files& files, const std::string& path, FileError& error) {
  File port = files.Create(path, Make::Append, 0666, Accept::Device);
  if (!port.IsOpen()) {
    error = port.error();
    return -1;
  }
  int fd = ::fcntl(port.Fd(), F_DUPFD_CLOEXEC, 0);
  port.Close();
  if (fd < 0) error = FileError::Refused;
  return fd;
}

// A device or FIFO that is there but cannot take a job now (no spooler
// reading yet, busy, off line, out of paper) opens later.
bool NotReady(const FileInfo& info, FileError error) {
  if (info.kind != FileInfo::Kind::Fifo && info.kind != FileInfo::Kind::Device) return false;
  return error == FileError::NotRegular || error == FileError::Busy || error == FileError::Io ||
         error == FileError::NoSpace;
}

class PosixWriter : public DeviceWriter {
 public:
  PosixWriter(int fd, DeviceWait wait) : fd_(fd), wait_(std::move(wait)) { Opened(); }
  // A device not ready yet, opened by reopen (-1: still not) at the first
  // write that finds it ready.
  PosixWriter(std::function<int()> reopen, DeviceWait wait)
      : reopen_(std::move(reopen)), wait_(std::move(wait)) {}
  ~PosixWriter() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixWriter(const PosixWriter&) = delete;
  PosixWriter& operator=(const PosixWriter&) = delete;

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
  // caller's retries from spinning the processor.
  void Breathe() const { ::poll(nullptr, 0, std::min(wait_.wait_ms, kTickMs)); }

  // Waits up to wait_ms for room, a tick at a time, while keep_waiting agrees.
  bool WaitForRoom() {
    pollfd p{fd_, POLLOUT, 0};
    for (int waited = 0; waited < wait_.wait_ms; waited += kTickMs) {
      int ready;
      do {
        ready = ::poll(&p, 1, std::min(kTickMs, wait_.wait_ms - waited));
      } while (ready < 0 && errno == EINTR);
      if (ready > 0) return (p.revents & POLLOUT) != 0;
      if (ready < 0) return false;
      if (wait_.keep_waiting && !wait_.keep_waiting()) return false;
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
  DeviceWait wait_;
  bool seekable_ = false;
  bool in_place_ = true;  // the file's offset is at committed_
  off_t committed_ = 0;
};

}  // namespace

std::optional<FileId> DescriptorId(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
  return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::unique_ptr<DeviceWriter> FileWriter(const File& file, const DeviceWait& wait) {
  if (file.Fd() < 0) return nullptr;
  int fd = ::fcntl(file.Fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return std::make_unique<PosixWriter>(fd, wait);
}

std::unique_ptr<DeviceWriter> PortWriter(Files& files, const std::string& path,
                                         const DeviceWait& wait, std::string* refused) {
  // A port's setting may name its device (or a spool file) through a link.
  if (files.Info(path, true).kind == FileInfo::Kind::Missing) return nullptr;
  std::string target;
  LinkRefusal refusal;
  if (!FollowLinks(files, path, target, refusal)) {
    if (refused && !refusal.leads_nowhere) *refused = RefusedLinkText(refusal);
    return nullptr;
  }
  FileError error = FileError::None;
  int fd = OpenPort(files, target, error);
  if (fd < 0 && NotReady(files.Info(target, true), error)) {
    return std::make_unique<PosixWriter>(
        [&files, target] {
          FileError ignored;
          return OpenPort(files, target, ignored);
        },
        wait);
  }
  if (fd < 0) return nullptr;
  return std::make_unique<PosixWriter>(fd, wait);
}

}  // namespace pc
