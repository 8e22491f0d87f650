// The disk with the names that do not start with '/' taken in a folder
// given, instead of the process's current one: the current folder as a
// program's settings name it, or a test's scratch folder, while the
// process's own folder stays as it is.
#pragma once

#include <string>

#include "pc/files.h"

namespace pc {

class FolderFiles : public Files {
 public:
  // An empty folder leaves every name as it is given.
  FolderFiles(std::string folder, Files& disk) : folder_(std::move(folder)), disk_(disk) {}

  const std::string& folder() const { return folder_; }

  // The name as the caller gave it, in the case found on the disk.
  std::string Resolve(const std::string& name) override;
  FileInfo Info(const std::string& name, bool follow) override {
    return disk_.Info(In(name), follow);
  }
  std::string RealPath(const std::string& name) override { return disk_.RealPath(In(name)); }
  File Open(const std::string& name, Access access, Accept accept) override {
    return disk_.Open(In(name), access, accept);
  }
  File Create(const std::string& name, Make how, uint32_t perms, Accept accept) override {
    return disk_.Create(In(name), how, perms, accept);
  }
  bool Link(const std::string& from, const std::string& to) override {
    return disk_.Link(In(from), In(to));
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return disk_.Rename(In(from), In(to));
  }
  bool Remove(const std::string& name) override { return disk_.Remove(In(name)); }
  bool SyncFolder(const std::string& name) override { return disk_.SyncFolder(In(name)); }
  void Pause(int milliseconds) override { disk_.Pause(milliseconds); }
  bool MakeFolder(const std::string& name, uint32_t perms) override {
    return disk_.MakeFolder(In(name), perms);
  }
  std::string ReadLink(const std::string& name) override { return disk_.ReadLink(In(name)); }
  uint32_t UserId() override { return disk_.UserId(); }
  void RemoveAtBreak(const std::string& name, const FileId& id) override {
    disk_.RemoveAtBreak(In(name), id);
  }
  void KeepAtBreak(const std::string& name) override { disk_.KeepAtBreak(In(name)); }

  // The name the disk is asked for: name itself when it is absolute (or
  // empty, or there is no folder), else name in the folder.
  std::string In(const std::string& name) const;

 private:
  std::string folder_;
  Files& disk_;
};

}  // namespace pc
