// Links a program follows by itself (to find the file behind a name, so
// that what it writes lands beside that file) escape the kernel's rule for
// links in shared folders, which only guards the links it follows. The
// same rule, kept here for them: in a sticky world-writable folder (/tmp)
// a link is followed only when it is the user's own or the folder owner's,
// so that another user cannot point it at the user's files.
#pragma once

#include <cstdint>
#include <string>

#include "pc/files.h"

namespace pc {

struct LinkRefusal {
  std::string link;  // the link not followed, or the name that leads nowhere
  uint32_t owner = 0;
  bool leads_nowhere = false;  // no refusal: a dangling link or a loop
};

// Follows the links at name hop by hop (name itself as given); target gets
// the name of what is at the end (name when it is no link). False with
// refusal filled when a link may not be followed or leads nowhere.
bool FollowLinks(Files& files, const std::string& name, std::string& target, LinkRefusal& refusal);

// "Not followed: LINK, a link of user UID in a shared folder".
std::string RefusedLinkText(const LinkRefusal& refusal);

}  // namespace pc
