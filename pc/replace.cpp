#include "pc/replace.h"

#include <cstring>
#include <set>

namespace pc {

bool Replacement::Begin(const std::string& target, const std::string& temporary,
                        bool replace_stale) {
  Abandon();
  target_ = target;
  temporary_ = temporary;
  expected_.reset();
  failed_ = finished_ = false;
  error_ = FileError::None;
  failed_step_ = Step::Temporary;
  used_ = 0;
  // The new text is never more readable than the old: it is made with at
  // most the old file's bits (the umask may take more away), then given
  // exactly those and the old owner where allowed.
  const FileInfo old = files_.Info(target, false);
  begun_ = old;
  const bool regular = old.kind == FileInfo::Kind::Regular;
  const uint32_t perms = regular ? old.mode : 0666;
  file_ = files_.Create(temporary, Make::New, perms);
  if (!file_.IsOpen() && file_.error() == FileError::Exists && replace_stale) {
    files_.Remove(temporary);
    file_ = files_.Create(temporary, Make::New, perms);
  }
  if (!file_.IsOpen()) {
    error_ = file_.error();
    return false;
  }
  made_ = true;
  failed_step_ = Step::None;
  made_id_ = file_.Id().value_or(FileId{});
  files_.RemoveAtBreak(temporary_, made_id_);
  if (regular && !file_.Adopt(old.mode, old.owner, old.group)) {
    error_ = FileError::Refused;
    failed_step_ = Step::Temporary;
    Abandon();
    return false;
  }
  return true;
}

bool Replacement::Flush() {
  if (used_ == 0) return true;
  if (file_.Write(Buffer(), used_) != static_cast<long>(used_)) {
    failed_ = true;
    error_ = file_.error() == FileError::None ? FileError::NoSpace : file_.error();
    return false;
  }
  used_ = 0;
  return true;
}

bool Replacement::Write(const void* data, size_t count) {
  if (!file_.IsOpen() || failed_) return false;
  const char* from = static_cast<const char*>(data);
  while (count > 0) {
    if (used_ == Capacity() && !Flush()) return false;
    size_t take = std::min(Capacity() - used_, count);
    std::memcpy(Buffer() + used_, from, take);
    used_ += take;
    from += take;
    count -= take;
  }
  return true;
}

bool Replacement::Finish() {
  if (finished_) return true;
  if (!file_.IsOpen()) return false;
  // On the disk before any rename, so a power cut after it cannot leave
  // an empty file under the target's name.
  bool ok = !failed_ && Flush() && file_.Sync();
  if (!file_.Close()) ok = false;
  if (!ok && error_ == FileError::None) error_ = FileError::Io;
  finished_ = ok;
  failed_ = !ok;
  return ok;
}

// The old text under name as well: a second link (the target's name stays
// as it is), or a copy where the file system has no links. Either is the
// file that was checked, or nothing is kept: another user may swap the
// target's name for a link to a private file between any two steps.
bool Replacement::Keep(const std::string& name) {
  files_.Remove(name);
  if (files_.Link(target_, name)) {
    const FileInfo kept = files_.Info(name, false);
    if (kept.kind == FileInfo::Kind::Regular && kept.id == Checked()) return true;
    files_.Remove(name);
    return false;
  }
  return KeepCopy(name);
}

bool Replacement::KeepCopy(const std::string& name) {
  files_.Remove(name);
  File old = files_.Open(target_, Access::Read, Accept::Exact);
  const std::optional<FileInfo> read = old.Stat();
  if (!read || read->kind != FileInfo::Kind::Regular || read->id != Checked()) return false;
  const uint32_t mode = read->mode & 0777;
  File copy = files_.Create(name, Make::New, mode);
  if (!copy.IsOpen()) return false;
  // Exactly the old bits (the umask may have taken some), never more.
  bool ok = copy.Adopt(mode, read->owner, read->group);
  char chunk[8192];
  while (ok) {
    long n = old.Read(chunk, sizeof chunk);
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = copy.Write(chunk, static_cast<size_t>(n)) == n;
  }
  ok = ok && copy.Sync();
  if (copy.Close() && ok) return true;
  files_.Remove(name);
  return false;
}

// The new text into the target's own file (its other names see it, its
// owner and mode stay), from the flushed temporary file; the old text is
// in the backup by then.
bool Replacement::WriteInPlace() {
  File into = files_.Open(target_, Access::ReadWrite, Accept::Exact);
  const std::optional<FileInfo> now = into.Stat();
  if (!now || now->id != Checked()) return false;
  File from = files_.Open(temporary_, Access::Read, Accept::Exact);
  if (from.Id() != made_id_) return false;
  // From here on the temporary file holds the only whole new text: it
  // stays, even at a break.
  files_.KeepAtBreak(temporary_);
  made_ = false;
  int64_t total = 0;
  char chunk[8192];
  for (;;) {
    long n = from.Read(chunk, sizeof chunk);
    if (n < 0) return false;
    if (n == 0) break;
    if (into.Write(chunk, static_cast<size_t>(n)) != n) return false;
    total += n;
  }
  if (!into.Truncate(total) || !into.Sync() || !into.Close()) return false;
  from.Close();
  made_ = true;
  RemoveTemporary();
  made_ = false;
  return true;
}

// A touch without a change counts as a change: the time is all there is to
// tell a rewrite of the same size by.
bool Replacement::StillAsRead(const FileInfo& now) const {
  const FileInfo& read = *expected_;
  return now.kind == read.kind && now.id == read.id && now.size == read.size &&
         now.modified == read.modified;
}

bool Replacement::Commit(const std::string& backup) {
  if (!Finish()) {
    failed_step_ = Step::Write;
    Abandon();
    return false;
  }
  const FileInfo now = files_.Info(target_, false);
  if (expected_ && !StillAsRead(now)) {
    error_ = FileError::Changed;
    made_ = false;  // the new text is the user's as well: it stays
    files_.KeepAtBreak(temporary_);
    files_.SyncFolder(temporary_);
    return false;
  }
  const bool had_old = now.kind != FileInfo::Kind::Missing;
  if (had_old && now.kind == FileInfo::Kind::Regular && now.links > 1) {
    // A second name would be one more name of the file about to be
    // rewritten: the backup is a copy, complete before the first write.
    // Without a backup the file is still written in place, so that its
    // other names see the new text too.
    if (!backup.empty() && !KeepCopy(backup)) {
      error_ = FileError::Refused;
      failed_step_ = Step::Backup;
      Abandon();
      return false;
    }
    if (!WriteInPlace()) {
      failed_step_ = Step::Rename;
      if (made_) {  // nothing written into the target yet
        error_ = FileError::Refused;
        Abandon();
      } else {
        error_ = FileError::Io;
      }
      return false;
    }
    files_.SyncFolder(target_);
    return true;
  }
  if (!backup.empty() && had_old && !Keep(backup)) {
    error_ = FileError::Refused;
    failed_step_ = Step::Backup;
    Abandon();
    return false;
  }
  if (!files_.Rename(temporary_, target_)) {
    error_ = FileError::Refused;
    failed_step_ = Step::Rename;
    Abandon();
    return false;
  }
  made_ = false;
  files_.KeepAtBreak(temporary_);
  files_.SyncFolder(target_);
  return true;
}

// Only while the name is still the file made: in a shared folder another
// file may have been put there meanwhile.
bool Replacement::RemoveTemporary() {
  files_.KeepAtBreak(temporary_);
  const FileInfo now = files_.Info(temporary_, false);
  return now.kind == FileInfo::Kind::Regular && now.id == made_id_ && files_.Remove(temporary_);
}

void Replacement::Abandon() {
  file_.Close();
  if (made_) RemoveTemporary();
  made_ = false;
  finished_ = false;
}

bool CommitTogether(Files& files, const std::vector<Replacement*>& set,
                    const std::string& keep_suffix) {
  auto abandon_all = [&] {
    for (Replacement* r : set) r->Abandon();
  };
  for (Replacement* r : set) {
    if (!r->Finish()) {
      abandon_all();
      return false;
    }
  }
  std::vector<bool> kept(set.size(), false);
  auto drop_kept = [&] {
    for (size_t i = 0; i < set.size(); ++i) {
      if (kept[i]) files.Remove(set[i]->target_ + keep_suffix);
    }
  };
  for (size_t i = 0; i < set.size(); ++i) {
    Replacement& r = *set[i];
    if (files.Info(r.target_, false).kind == FileInfo::Kind::Missing) continue;
    if (!r.Keep(r.target_ + keep_suffix)) {
      drop_kept();
      abandon_all();
      return false;
    }
    kept[i] = true;
  }
  for (size_t i = 0; i < set.size(); ++i) {
    Replacement& r = *set[i];
    if (files.Rename(r.temporary_, r.target_)) {
      r.made_ = false;
      files.KeepAtBreak(r.temporary_);
      continue;
    }
    // Back to the old set: the kept names take their places again, and a
    // file that was not there before goes.
    for (size_t j = 0; j < i; ++j) {
      Replacement& done = *set[j];
      if (kept[j]) {
        if (files.Rename(done.target_ + keep_suffix, done.target_)) kept[j] = false;
      } else {
        files.Remove(done.target_);
      }
    }
    drop_kept();
    abandon_all();
    return false;
  }
  drop_kept();
  std::set<std::string> folders;
  for (Replacement* r : set) {
    if (folders.insert(FolderOf(r->target_)).second) files.SyncFolder(r->target_);
  }
  return true;
}

}  // namespace pc
