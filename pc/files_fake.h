// An in-memory file service for tests: names, hard links, symbolic links,
// FIFOs, folders that refuse changes, a disk that fills up, locks held by
// "another run", operations that fail on purpose, and a crash after any
// number of steps. It records every change it makes, so a test can see
// what a program did and in which order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pc/files.h"

namespace pc {

class MemoryFiles : public Files {
 public:
  enum class Op : uint8_t { Open, Create, Write, Sync, Link, Rename, Remove, SyncFolder };

  // --- what is on the fake disk ---
  void Put(const std::string& name, const std::string& bytes, uint32_t mode = 0644);
  void PutLink(const std::string& name, const std::string& target);
  void PutFifo(const std::string& name);
  void PutFolder(const std::string& name);
  // Owners, for the rule on links in shared folders: the user the program
  // runs as (0 unless set), and who owns name.
  void SetUser(uint32_t user) { user_ = user; }
  void SetOwner(const std::string& name, uint32_t owner, uint32_t mode);
  // The bytes under name (links followed); empty when missing.
  std::string Text(const std::string& name) const;
  bool Has(const std::string& name) const { return entries_.count(name) != 0; }
  FileInfo::Kind KindOf(const std::string& name) const;
  uint32_t ModeOf(const std::string& name) const;
  // Every name, in order.
  std::vector<std::string> Names() const;
  // Another program writes the file under name (links followed) in place:
  // the same file, these bytes, a later modification time. With the bytes
  // it has, a mere touch.
  void Rewrite(const std::string& name, const std::string& bytes);
  // Another program's step, done once just before the op on that exact
  // name (an editor saving while the checked text is flushed); it may
  // change any name but that one.
  void Before(Op op, const std::string& name, std::function<void(MemoryFiles&)> step);
  // Another user swaps two names in one step (rename with exchange).
  void Exchange(const std::string& a, const std::string& b);
  // The run is ended by a signal (Ctrl-C): what RemoveAtBreak named goes,
  // as the real disk's handler does it.
  void Break();
  // The names a break would remove now.
  std::vector<std::string> BreakNames() const;

  // --- faults ---
  // The op on that exact name fails with error (every time).
  void FailOn(Op op, const std::string& name, FileError error = FileError::Refused);
  // Creating, linking, renaming and removing in the folder is refused.
  void ReadOnlyFolder(const std::string& folder) { read_only_.insert(folder); }
  // Bytes the disk still takes; -1: no limit.
  void SpaceLeft(int64_t bytes) { space_ = bytes; }
  // Another run holds the lock of the file under name.
  void HoldLock(const std::string& name);
  // After this many further changes (Create, Write, Link, Rename, Remove)
  // the machine is gone: nothing changes any more and everything fails.
  void CrashAfter(int changes) { crash_after_ = changes; }
  bool Crashed() const { return crash_after_ == 0; }

  // --- what happened ---
  // One line a change: "rename a b", "link a b", "create a", "remove a" ...
  const std::vector<std::string>& Log() const { return log_; }
  int Pauses() const { return pauses_; }

  // --- Files ---
  std::string Resolve(const std::string& name) override;
  FileInfo Info(const std::string& name, bool follow) override;
  std::string RealPath(const std::string& name) override;
  File Open(const std::string& name, Access access, Accept accept) override;
  File Create(const std::string& name, Make how, uint32_t perms, Accept accept) override;
  bool Link(const std::string& from, const std::string& to) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& name) override;
  bool SyncFolder(const std::string& name) override;
  void Pause(int) override { ++pauses_; }
  bool MakeFolder(const std::string& name, uint32_t perms) override;
  std::string ReadLink(const std::string& name) override;
  uint32_t UserId() override { return user_; }
  void RemoveAtBreak(const std::string& name, const FileId& id) override { at_break_[name] = id; }
  void KeepAtBreak(const std::string& name) override { at_break_.erase(name); }

  struct Node {
    std::string data;
    uint32_t mode = 0644;
    uint64_t id = 0;
    int64_t modified = 0;             // the fake clock's count at the last change
    const void* locked_by = nullptr;  // the open file holding the lock
    uint32_t owner = 0;
  };

 private:
  friend class MemoryHandle;
  struct Entry {
    FileInfo::Kind kind = FileInfo::Kind::Regular;
    std::shared_ptr<Node> node;  // regular files: shared by hard links
    std::string link;            // symbolic links: the target
    uint32_t owner = 0;          // links (files and folders: their node's)
  };

  // False (and the machine crashed or the op refused) when the change may
  // not happen; error gets why.
  bool Allow(Op op, const std::string& name, FileError& error);
  const Entry* Find(const std::string& name, bool follow) const;
  FileInfo InfoOf(const Node& node) const;
  std::string Follow(const std::string& name) const;
  std::shared_ptr<Node> NewNode(uint32_t mode);
  // Each change of a file's bytes is one step later than the last.
  void Changed(Node& node) { node.modified = ++clock_; }

  std::map<std::string, Entry> entries_;
  std::map<std::pair<Op, std::string>, FileError> failures_;
  std::map<std::pair<Op, std::string>, std::function<void(MemoryFiles&)>> steps_;
  std::set<std::string> read_only_;
  std::map<std::string, FileId> at_break_;
  std::vector<std::string> log_;
  int64_t space_ = -1;
  int crash_after_ = -1;
  uint64_t next_id_ = 1;
  int64_t clock_ = 0;
  int pauses_ = 0;
  uint32_t user_ = 0;
  static constexpr char kOtherRun = 0;
};

}  // namespace pc
