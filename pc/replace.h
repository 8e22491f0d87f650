// Replacing a file without ever losing it, the one way every program does
// it: the new text goes to a temporary file made new beside the target
// (never through a link planted there) with the target's permission bits
// from the start; it is flushed to the disk; then it takes the target's
// place in one rename, so that at every instant the target's name holds
// the old text or the new one; then the folder is flushed. When the old
// text is to be kept as a backup, it gets the backup name by a link before
// the rename (the target's name stays). A failure removes the temporary
// file and leaves the old file whole. When another program wrote the
// target meanwhile, nothing is put in place and the new text is kept under
// the temporary name (see Expect).
//
// The backup is the old text as it was checked, or nothing: a copy (where
// no link can be made) is taken only from the very file that was read,
// opened without following a link, and is never more readable than it. A
// target with more than one name (hard links) keeps its file: the backup
// is a copy, and the new text is then written into the file itself, so
// that every name sees it.
//
// Several files that belong together (a dictionary set) are put in place
// together or not at all: the old ones are kept by links until every new
// one is in place, and put back when one of them fails.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "pc/files.h"

namespace pc {

class Replacement {
 public:
  explicit Replacement(Files& files)
      : files_(files), large_(new (std::nothrow) char[kLargeBuffer]) {}
  ~Replacement() { Abandon(); }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Makes the temporary file for target. A file already at the temporary
  // name is a leftover of a run that broke off: with replace_stale it is
  // removed first (the caller holds the lock that makes that safe),
  // otherwise the name being taken is a failure.
  bool Begin(const std::string& target, const std::string& temporary, bool replace_stale);
  // The target as it was when its text was read (Info, no link followed).
  // Commit then looks again just before the renames: when the name holds
  // another file now, or its size or modification time differs, an editor
  // saved it meanwhile and its text must not become the backup that the
  // next run drops. The target and its backup stay as they are, the new
  // text stays whole and flushed under the temporary name, and error() is
  // Changed.
  void Expect(const FileInfo& read) { expected_ = read; }
  // Buffered; false once any write failed (a full disk, the size limit).
  bool Write(const void* data, size_t count);
  // Writes what is buffered, flushes the file to the disk and closes it.
  bool Finish();
  // Finish, then puts the new text in the target's place; a non-empty
  // backup name first gets the old text (an old backup is removed). When
  // the new text was to go into a linked target in place and that broke
  // off, error() is Io and both the temporary file and the backup stay.
  bool Commit(const std::string& backup = std::string());
  // Removes the temporary file, if it is still ours.
  void Abandon();

  const std::string& target() const { return target_; }
  const std::string& temporary() const { return temporary_; }
  // Why the last step failed, and which one it was.
  FileError error() const { return error_; }
  enum class Step : uint8_t { None, Temporary, Write, Backup, Rename };
  Step failed_step() const { return failed_step_; }

 private:
  friend bool CommitTogether(Files& files, const std::vector<Replacement*>& set,
                             const std::string& keep_suffix);
  bool Flush();
  bool Keep(const std::string& name);
  bool KeepCopy(const std::string& name);
  bool WriteInPlace();
  bool StillAsRead(const FileInfo& now) const;
  // The file whose old text a backup may hold: the one read, else the one
  // found when the replacement began.
  FileId Checked() const { return expected_ ? expected_->id : begun_.id; }
  bool RemoveTemporary();

  Files& files_;
  std::string target_;
  std::string temporary_;
  File file_;
  FileInfo begun_;  // the target when the replacement began
  FileId made_id_;  // the temporary file made
  std::optional<FileInfo> expected_;
  bool made_ = false;      // the temporary file is ours and on the disk
  bool finished_ = false;  // written whole and closed
  bool failed_ = false;
  FileError error_ = FileError::None;
  Step failed_step_ = Step::None;
  size_t used_ = 0;
  // Writes of 64 KiB from the heap, few for a long text; of 8 KiB when
  // there is no memory for that (a stack that cannot grow is no result).
  static constexpr size_t kLargeBuffer = 65536;
  char* Buffer() { return large_ ? large_.get() : buffer_.data(); }
  size_t Capacity() const { return large_ ? kLargeBuffer : buffer_.size(); }
  std::unique_ptr<char[]> large_;
  std::array<char, 8192> buffer_{};
};

// Puts every replacement of set in place, or none: each old target is
// first kept under its name + keep_suffix, and when a rename fails the
// ones already done are put back. The kept names are removed at the end.
bool CommitTogether(Files& files, const std::vector<Replacement*>& set,
                    const std::string& keep_suffix);

}  // namespace pc
