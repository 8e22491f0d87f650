// DOS-style file services on POSIX files. Every operation reports failure
// by its result; nothing throws and nothing prints.
//
// DOS names ignore case: when a name is not found as given, a name in the
// same folder that differs from it only in case is used instead.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// The name as given when it exists, else the one entry of its folder that
// equals it ignoring case (the first in folder order), else the name as given.
std::string ResolveName(const std::string& name);

// DOS find-first for an ordinary file: true for a regular file (a link to
// one counts), false for folders, devices and missing names.
bool FileExists(const std::string& name);

bool RenameFile(const std::string& from, const std::string& to);
bool DeleteFile(const std::string& name);

class File {
 public:
  enum class Access { Read, Write, ReadWrite };

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file (its name resolved as above).
  bool Open(const std::string& name, Access access);
  // Creates a file or truncates an existing one, opened for writing (and
  // reading). perms are the permission bits for a new file.
  bool Create(const std::string& name, mode_t perms = 0666);
  // Creates a file that must not exist yet (a link of that name is not
  // followed), opened for writing (and reading), with perms less the umask.
  bool CreateNew(const std::string& name, mode_t perms);

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  // Bytes transferred, or -1 on an error. Short counts are the caller's
  // to judge, as with DOS.
  long Read(void* buffer, size_t count);
  long Write(const void* buffer, size_t count);
  bool Seek(int64_t offset);  // from the start
  std::optional<int64_t> Size();
  bool Sync();   // data on the disk
  bool Close();  // false when the close reported an error

 private:
  int fd_ = -1;
};

}  // namespace pc
