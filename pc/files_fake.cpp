/*
 * Keeps a whole disk in memory as a map from full names to entries, where regular files, FIFOs and
 * folders point to a shared node and links hold only a target. Open and Create hand out a handle
 * that shares the node, so an open file outlives its name, and hard links are entries sharing one
 * node. Operations that can be made to fail ask Allow first, which runs a planned step of another
 * program, then applies the crash, the planned failures and the read-only folders. Changes to
 * names made through the service are written to the log once they have succeeded.
 */
#include "pc/files_fake.h"

#include <strings.h>

#include <algorithm>

namespace pc {

namespace {

std::string BaseOf(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

class MemoryHandle : public FileHandle {
 public:
  MemoryHandle(MemoryFiles& files, std::shared_ptr<MemoryFiles::Node> node, std::string name,
               bool writable, bool append)
      : files_(files),
        node_(std::move(node)),
        name_(std::move(name)),
        writable_(writable),
        append_(append) {}
  ~MemoryHandle() override { Close(); }

  // Reading does not ask Allow, so it uses up no crash step and only a crash or a closed handle
  // makes it fail. A position at or past the end gives 0, which also keeps the subtraction below
  // from wrapping.
  long Read(void* buffer, size_t count) override {
    last_error = FileError::None;
    if (!node_ || files_.Crashed()) return Fail(FileError::Io);
    if (pos_ >= node_->data.size()) return 0;
    size_t n = std::min(count, node_->data.size() - pos_);
    std::copy_n(node_->data.data() + pos_, n, static_cast<char*>(buffer));
    pos_ += n;
    return static_cast<long>(n);
  }
  long Write(const void* buffer, size_t count) override {
    last_error = FileError::None;
    if (!node_ || !writable_) return Fail(FileError::Refused);
    FileError error = FileError::None;
    if (!files_.Allow(MemoryFiles::Op::Write, name_, error)) return Fail(error);
    // The end is looked up at each write, and only after Allow, because a planned step may just
    // have made the file longer or shorter.
    if (append_) pos_ = node_->data.size();
    size_t n = count;
    if (files_.space_ >= 0 && static_cast<int64_t>(n) > files_.space_) {
      // A full disk gives a short write first and an error next: with 4 bytes left, a write of 10
      // stores 4, returns 4 and sets NoSpace; the following write stores nothing and returns -1.
      n = static_cast<size_t>(files_.space_);
      last_error = FileError::NoSpace;
    }
    if (files_.space_ >= 0) files_.space_ -= static_cast<int64_t>(n);
    // After a seek past the end, the gap up to the position is filled with zero bytes.
    if (node_->data.size() < pos_ + n) node_->data.resize(pos_ + n);
    std::copy_n(static_cast<const char*>(buffer), n, node_->data.begin() + static_cast<long>(pos_));
    pos_ += n;
    files_.Changed(*node_);
    if (n == 0 && count > 0) return -1;
    return static_cast<long>(n);
  }
  bool Seek(int64_t offset) override {
    if (!node_ || offset < 0) return false;
    pos_ = static_cast<size_t>(offset);
    return true;
  }
  bool Truncate(int64_t length) override {
    FileError error = FileError::None;
    if (!node_ || !writable_ || length < 0) return false;
    if (!files_.Allow(MemoryFiles::Op::Write, name_, error)) return false;
    node_->data.resize(static_cast<size_t>(length));
    files_.Changed(*node_);
    return true;
  }
  std::optional<int64_t> Size() override {
    if (!node_) return std::nullopt;
    return static_cast<int64_t>(node_->data.size());
  }
  // Written bytes are in the node at once, so there is nothing to flush; the call exists for
  // planned steps, failures and the crash to act on.
  bool Sync() override {
    FileError error = FileError::None;
    return node_ && files_.Allow(MemoryFiles::Op::Sync, name_, error);
  }
  // Gives up the lock only if this handle holds it, so closing a handle whose TryLock failed
  // leaves the holder's lock in place. A second close, such as the destructor's, finds no node and
  // does nothing.
  bool Close() override {
    if (node_ && node_->locked_by == this) node_->locked_by = nullptr;
    node_.reset();
    return true;
  }
  // The lock sits on the node, not the name: it is shared by all hard links and stays with the
  // file through a rename. Asking again on the handle that holds it succeeds.
  bool TryLock() override {
    if (!node_) return false;
    if (node_->locked_by && node_->locked_by != this) return false;
    node_->locked_by = this;
    return true;
  }
  bool Adopt(uint32_t mode, uint32_t, uint32_t) override {
    if (!node_) return false;
    node_->mode = mode;
    return true;
  }
  // Every file is on device 1 and node numbers start at 1, so the empty id of a closed handle
  // equals no file's id.
  FileId Id() override { return node_ ? FileId{1, node_->id} : FileId{}; }
  std::optional<FileInfo> Stat() override {
    if (!node_) return std::nullopt;
    return files_.InfoOf(*node_);
  }

 private:
  long Fail(FileError error) {
    last_error = error;
    return -1;
  }

  MemoryFiles& files_;
  std::shared_ptr<MemoryFiles::Node> node_;
  std::string name_;
  bool writable_;
  bool append_;
  size_t pos_ = 0;
};

// Numbers are not used twice, so a file made again under an old name has a new id, and an identity
// check can tell the two apart.
std::shared_ptr<MemoryFiles::Node> MemoryFiles::NewNode(uint32_t mode) {
  auto node = std::make_shared<Node>();
  node->mode = mode;
  node->id = next_id_++;
  Changed(*node);
  return node;
}

// Puts a new node at the name, even when the name is taken: open handles and other hard links keep
// the old bytes. Rewrite is the one that changes the file in place.
void MemoryFiles::Put(const std::string& name, const std::string& bytes, uint32_t mode) {
  Entry e;
  e.node = NewNode(mode);
  e.node->data = bytes;
  entries_[name] = e;
}

void MemoryFiles::PutLink(const std::string& name, const std::string& target) {
  Entry e;
  e.kind = FileInfo::Kind::Link;
  e.link = target;
  entries_[name] = e;
}

void MemoryFiles::PutFifo(const std::string& name) {
  Entry e;
  e.kind = FileInfo::Kind::Fifo;
  e.node = NewNode(0644);
  entries_[name] = e;
}

void MemoryFiles::PutFolder(const std::string& name) {
  Entry e;
  e.kind = FileInfo::Kind::Folder;
  e.node = NewNode(0755);
  entries_[name] = e;
}

// A link has no node, so its owner is kept in the entry and mode is ignored. For the rest, the
// change shows under every hard link.
void MemoryFiles::SetOwner(const std::string& name, uint32_t owner, uint32_t mode) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return;
  if (it->second.node) {
    it->second.node->owner = owner;
    it->second.node->mode = mode;
  } else {
    it->second.owner = owner;
  }
}

// Works upwards first: for "a/b/c" it calls itself for "a/b", "a" and ".", then makes the folders
// on the way back. Each one made is a Create step of its own, so a failure at "a/b" leaves "a" in
// place. A name already taken succeeds only if it is a folder.
bool MemoryFiles::MakeFolder(const std::string& name, uint32_t perms) {
  if (name.empty() || name == "." || name == "/") return true;
  if (auto it = entries_.find(name); it != entries_.end())
    return it->second.kind == FileInfo::Kind::Folder;
  FileError error = FileError::None;
  if (!MakeFolder(FolderOf(name), perms) || !Allow(Op::Create, name, error)) return false;
  PutFolder(name);
  entries_[name].node->mode = perms;
  entries_[name].node->owner = user_;
  log_.push_back("folder " + name);
  return true;
}

std::string MemoryFiles::ReadLink(const std::string& name) {
  auto it = entries_.find(name);
  return it == entries_.end() || it->second.kind != FileInfo::Kind::Link ? std::string()
                                                                         : it->second.link;
}

// Follows links at the full name only; a link used as a folder part is not looked through. A name
// that is missing or no link comes back unchanged. Eight rounds are the limit, the last of which
// must find a non-link, so seven links in a row still resolve and a loop ends with an empty name.
std::string MemoryFiles::Follow(const std::string& name) const {
  std::string at = name;
  for (int hops = 0; hops < 8; ++hops) {
    auto it = entries_.find(at);
    if (it == entries_.end() || it->second.kind != FileInfo::Kind::Link) return at;
    const std::string& to = it->second.link;
    const std::string folder = FolderOf(at);
    // A relative target is taken from the link's own folder: "d/a" holding "b" leads to "d/b". An
    // absolute target, or a link without a folder part, gives the target as written.
    at = to[0] == '/' || folder == "." ? to : std::string(folder).append("/").append(to);
  }
  return std::string();
}

const MemoryFiles::Entry* MemoryFiles::Find(const std::string& name, bool follow) const {
  auto it = entries_.find(follow ? Follow(name) : name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string MemoryFiles::Text(const std::string& name) const {
  const Entry* e = Find(name, true);
  return e && e->node ? e->node->data : std::string();
}

FileInfo::Kind MemoryFiles::KindOf(const std::string& name) const {
  const Entry* e = Find(name, false);
  return e ? e->kind : FileInfo::Kind::Missing;
}

uint32_t MemoryFiles::ModeOf(const std::string& name) const {
  const Entry* e = Find(name, true);
  return e && e->node ? e->node->mode : 0;
}

std::vector<std::string> MemoryFiles::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

void MemoryFiles::Rewrite(const std::string& name, const std::string& bytes) {
  const Entry* e = Find(name, true);
  if (!e || !e->node) return;
  e->node->data = bytes;
  Changed(*e->node);
}

// One step is kept for each pair of op and name, so a second call for the same pair replaces the
// first.
void MemoryFiles::Before(Op op, const std::string& name, std::function<void(MemoryFiles&)> step) {
  steps_[{op, name}] = std::move(step);
}

void MemoryFiles::Exchange(const std::string& a, const std::string& b) {
  auto first = entries_.find(a);
  auto second = entries_.find(b);
  if (first == entries_.end() || second == entries_.end()) return;
  std::swap(first->second, second->second);
  log_.push_back("exchange " + a + " " + b);
}

void MemoryFiles::Break() {
  for (const auto& [name, id] : at_break_) {
    auto it = entries_.find(name);
    // The kind is tested before the node is used, since a link has none. The id test spares a file
    // that has since taken the name: if node 5 was registered and the name now holds node 6, it
    // stays.
    if (it != entries_.end() && it->second.kind == FileInfo::Kind::Regular &&
        FileId{1, it->second.node->id} == id) {
      entries_.erase(it);
      log_.push_back("remove " + name + " (break)");
    }
  }
  at_break_.clear();
}

std::vector<std::string> MemoryFiles::BreakNames() const {
  std::vector<std::string> names;
  for (const auto& [name, id] : at_break_) names.push_back(name);
  return names;
}

// Counts the names by looking for entries that share the node, so a file open after its last name
// was removed reports 0 links. The kind is set to Regular here, and Info puts the entry's real
// kind over it.
FileInfo MemoryFiles::InfoOf(const Node& node) const {
  FileInfo info;
  info.kind = FileInfo::Kind::Regular;
  info.mode = node.mode;
  info.owner = node.owner;
  info.size = static_cast<int64_t>(node.data.size());
  info.modified = node.modified;
  info.id = FileId{1, node.id};
  for (const auto& [name, entry] : entries_) {
    if (entry.node.get() == &node && entry.kind != FileInfo::Kind::Link) ++info.links;
  }
  return info;
}

void MemoryFiles::FailOn(Op op, const std::string& name, FileError error) {
  failures_[{op, name}] = error;
}

void MemoryFiles::HoldLock(const std::string& name) {
  const Entry* e = Find(name, true);
  // The address stands for a holder that no handle can equal, so neither TryLock nor Close on a
  // handle releases this lock.
  if (e && e->node) e->node->locked_by = &kOtherRun;
}

// The order matters: the planned step runs first, so a crash or failure it sets up already applies
// to this very operation. Refused operations return before the countdown and use up no step.
bool MemoryFiles::Allow(Op op, const std::string& name, FileError& error) {
  if (auto step = steps_.find({op, name}); step != steps_.end()) {
    auto other = std::move(step->second);
    // The step is taken out of the map before it runs, so it happens once and may itself use the
    // same op and name without starting again.
    steps_.erase(step);
    other(*this);
  }
  if (crash_after_ == 0) {
    error = FileError::Io;
    return false;
  }
  auto failure = failures_.find({op, name});
  if (failure != failures_.end()) {
    error = failure->second;
    return false;
  }
  const bool changes_folder =
      op == Op::Create || op == Op::Link || op == Op::Rename || op == Op::Remove;
  if (changes_folder && read_only_.count(FolderOf(name))) {
    error = FileError::Refused;
    return false;
  }
  // Only changes count: after CrashAfter(2) two of them succeed, the count reaches 0, and the next
  // operation gets Io. The starting value -1 never counts down.
  if (op != Op::Open && op != Op::Sync && op != Op::SyncFolder && crash_after_ > 0) {
    --crash_after_;
  }
  return true;
}

std::string MemoryFiles::Resolve(const std::string& name) {
  if (name.empty() || entries_.count(name)) return name;
  const std::string folder = FolderOf(name);
  const std::string base = BaseOf(name);
  // The folder part must match exactly; only the last part ignores case. If several entries match,
  // the first in the map's order wins: "a.txt" finds "A.TXT" before "a.Txt".
  for (const auto& [candidate, entry] : entries_) {
    if (FolderOf(candidate) == folder && strcasecmp(BaseOf(candidate).c_str(), base.c_str()) == 0) {
      return candidate;
    }
  }
  return name;
}

FileInfo MemoryFiles::Info(const std::string& name, bool follow) {
  FileInfo info;
  const Entry* e = Find(name, follow);
  if (!e) {
    info.error = FileError::Missing;
    return info;
  }
  if (e->node) info = InfoOf(*e->node);
  info.kind = e->kind;
  info.owner = e->node ? e->node->owner : e->owner;
  return info;
}

std::string MemoryFiles::RealPath(const std::string& name) {
  std::string to = Follow(name);
  // Follow hands back a missing target's name as it is, so the lookup is what turns a link that
  // leads nowhere into an empty result.
  return to.empty() || !entries_.count(to) ? std::string() : to;
}

File MemoryFiles::Open(const std::string& name, Access access, Accept accept) {
  FileError error = FileError::None;
  const bool exact = accept == Accept::Exact;
  const std::string resolved = exact ? name : Resolve(name);
  if (!Allow(Op::Open, resolved, error)) return File::Failed(error);
  // Looked up after Allow, so that what a planned step did to the disk is seen. With Exact a link
  // is not followed, and the kind test below then refuses it as NotRegular.
  const Entry* e = Find(resolved, !exact);
  if (!e) return File::Failed(FileError::Missing);
  const bool device = e->kind == FileInfo::Kind::Fifo || e->kind == FileInfo::Kind::Device;
  if (e->kind != FileInfo::Kind::Regular && !(device && accept == Accept::Device)) {
    return File::Failed(FileError::NotRegular);
  }
  return File(
      std::make_unique<MemoryHandle>(*this, e->node, resolved, access == Access::ReadWrite, false));
}

File MemoryFiles::Create(const std::string& name, Make how, uint32_t perms, Accept accept) {
  // The name is looked up as it stands, so a link there gives Exists or NotRegular and its target
  // stays untouched. The iterator is used again after Allow, which is why a planned step must
  // leave this name alone.
  auto it = entries_.find(name);
  if (it != entries_.end()) {
    const Entry& e = it->second;
    if (how == Make::New) return File::Failed(FileError::Exists);
    const bool device = e.kind == FileInfo::Kind::Fifo || e.kind == FileInfo::Kind::Device;
    if (e.kind != FileInfo::Kind::Regular && !(device && accept == Accept::Device)) {
      return File::Failed(FileError::NotRegular);
    }
  }
  FileError error = FileError::None;
  if (!Allow(Op::Create, name, error)) return File::Failed(error);
  if (it == entries_.end()) {
    Entry e;
    // Acts as a umask of 022: the default 0666 becomes 0644.
    e.node = NewNode(perms & 0777 & ~022u);
    e.node->owner = user_;
    it = entries_.emplace(name, e).first;
  } else if (how == Make::Truncate && it->second.kind == FileInfo::Kind::Regular) {
    // Only the bytes go; the node stays, so the file keeps its id, mode, owner and other hard
    // links.
    it->second.node->data.clear();
    Changed(*it->second.node);
  }
  log_.push_back("create " + name);
  return File(
      std::make_unique<MemoryHandle>(*this, it->second.node, name, true, how == Make::Append));
}

bool MemoryFiles::Link(const std::string& from, const std::string& to) {
  FileError error = FileError::None;
  auto it = entries_.find(from);
  if (it == entries_.end() || it->second.kind != FileInfo::Kind::Regular || entries_.count(to)) {
    return false;
  }
  // Planned steps and failures for a link go by the new name, whereas Rename goes by the old one.
  if (!Allow(Op::Link, to, error)) return false;
  entries_[to] = it->second;
  log_.push_back("link " + from + " " + to);
  return true;
}

bool MemoryFiles::Rename(const std::string& from, const std::string& to) {
  FileError error = FileError::None;
  auto it = entries_.find(from);
  if (it == entries_.end()) return false;
  auto there = entries_.find(to);
  if (there != entries_.end() && there->second.kind == FileInfo::Kind::Folder) return false;
  // Allow sees only the old name and checks its folder, so the folder of the new name has to be
  // checked here.
  if (read_only_.count(FolderOf(to)) || !Allow(Op::Rename, from, error)) return false;
  // Copied before the erase, which would destroy the entry. Erasing first and storing last also
  // leaves a file renamed to its own name in place.
  Entry moved = it->second;
  entries_.erase(it);
  entries_[to] = moved;
  log_.push_back("rename " + from + " " + to);
  return true;
}

bool MemoryFiles::Remove(const std::string& name) {
  FileError error = FileError::None;
  auto it = entries_.find(name);
  if (it == entries_.end() || it->second.kind == FileInfo::Kind::Folder) return false;
  if (!Allow(Op::Remove, name, error)) return false;
  // The last name of a file gone: its room is free again.
  if (space_ >= 0 && it->second.node && it->second.node.use_count() == 1) {
    space_ += static_cast<int64_t>(it->second.node->data.size());
  }
  entries_.erase(it);
  log_.push_back("remove " + name);
  return true;
}

bool MemoryFiles::SyncFolder(const std::string& name) {
  FileError error = FileError::None;
  return Allow(Op::SyncFolder, name, error);
}

}  // namespace pc
