// The pass's file names: the temporary and backup names, the names the
// pass refuses, and the file a name stands for. The files themselves are
// written and replaced through pc/replace.h.
#pragma once

#include <string>
#include <string_view>

#include "pc/files.h"
#include "pc/links.h"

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
// may not be followed (another user's in a shared folder: refusal says
// whose) or leads nowhere.
std::string WorkingName(pc::Files& files, const std::string& name, pc::LinkRefusal& refusal);

}  // namespace korrekt3
