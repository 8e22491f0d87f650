#include "pc/folder_files.h"

namespace pc {

std::string FolderFiles::In(const std::string& name) const {
  if (folder_.empty() || name.empty() || name.front() == '/') return name;
  return folder_ + (folder_.back() == '/' ? "" : "/") + name;
}

std::string FolderFiles::Resolve(const std::string& name) {
  const std::string full = In(name);
  std::string found = disk_.Resolve(full);
  if (full == name || found.size() != full.size()) return found;
  // Only the last part can differ, in case; the part before it is as given.
  const size_t last = full.size() - full.rfind('/') - 1;
  return name.substr(0, name.size() - last) + found.substr(found.size() - last);
}

}  // namespace pc
