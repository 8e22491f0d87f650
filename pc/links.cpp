/*
 * Resolves a name through its links one hop at a time, checking the folder of each link before
 * reading it, and words the refusal for the user.
 */
#include "pc/links.h"

namespace pc {

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows

}  // namespace

bool FollowLinks(Files& files, const std::string& name, std::string& target, LinkRefusal& refusal) {
  std::string at = name;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    const FileInfo info = files.Info(at, false);
    if (info.kind != FileInfo::Kind::Link) {
      target = at;
      return true;
    }
    const std::string folder = FolderOf(at);
    const FileInfo place = files.Info(folder, true);
    // Both bits are needed, sticky and writable by others, as in mode 01777.
    const bool shared = place.kind == FileInfo::Kind::Folder && (place.mode & 01000) != 0 &&
                        (place.mode & 0002) != 0;
    if (shared && info.owner != files.UserId() && info.owner != place.owner) {
      refusal = {at, info.owner, false};
      return false;
    }
    const std::string to = files.ReadLink(at);
    if (to.empty()) break;
    // A relative target counts from the link's own folder: target c in folder a becomes a/c.
    if (to[0] == '/' || folder == ".") {
      at = to;
    } else {
      at = folder;
      at += '/';
      at += to;
    }
  }
  // Reached by an empty link target or after kMaxLinks hops, which is how a loop ends.
  refusal = {name, 0, true};
  return false;
}

std::string RefusedLinkText(const LinkRefusal& refusal) {
  if (refusal.leads_nowhere) return refusal.link + " is a link that leads to no file";
  return "Not followed: " + refusal.link + ", a link of user " + std::to_string(refusal.owner) +
         " in a shared folder";
}

}  // namespace pc
