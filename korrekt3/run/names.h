// The pass's file names and the careful handling of its files: the
// temporary file is made new (never through a planted link) with the
// input's permission bits, flushed to the disk before the renames, and a
// write that fails is reported instead of being lost.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "pc/files.h"

namespace korrekt3 {

// The name with its extension replaced by extension (".T$P", ".BAK"). The
// extension is what follows the last "." of the last path component, a dot
// that starts the component not counting (".profile" has none); a name
// without one gets the extension appended. Names are not cut: any length
// the system takes is kept.
std::string ChangeExtension(const std::string& name, std::string_view extension);

// True when the name's extension is "BAK" or "T$P" in any case: the pass
// would then overwrite or delete the input with its own files.
bool HasPassExtension(const std::string& name);

// The file the pass works on: the name matched ignoring case as the file
// service does, and for a symbolic link the file it points to (so that file
// is the one corrected and backed up in its own folder). Empty when a link
// cannot be followed.
std::string WorkingName(const std::string& name);

// The temporary file, written through a buffer.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Removes any file or link of that name, then creates the file new,
  // refusing to follow a link planted meanwhile. It gets the permission
  // bits of the open input from the start (and its owner where allowed).
  // A write past the file size limit fails instead of ending the process.
  bool Create(const std::string& name, const pc::File& input);
  // False once any write failed (a full disk, the size limit).
  bool Write(const char* data, size_t count);
  // Writes what is buffered, flushes it to the disk and closes the file.
  bool Finish();

 private:
  bool Flush();

  int fd_ = -1;
  bool failed_ = false;
  size_t used_ = 0;
  std::array<char, 8192> buffer_{};
};

// Flushes the folder entry changes of the folder holding name; where the
// system cannot, nothing happens.
void SyncFolderOf(const std::string& name);

}  // namespace korrekt3
