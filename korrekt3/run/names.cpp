/*
 * Works on file names as text, by the last dot after the last slash, and turns a name into the
 * link-free target.
 */
#include "korrekt3/run/names.h"

#include <strings.h>

namespace korrekt3 {

namespace {

// Index of the extension's dot, or npos.
size_t ExtensionDot(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.rfind('.');
  // A dot in a folder ("a.d/b": 1 <= 4) or one that leads the name (".bak": 0 <= 0) starts no
  // extension.
  if (dot == std::string::npos || dot <= base) return std::string::npos;
  return dot;
}

}  // namespace

std::string ChangeExtension(const std::string& name, std::string_view extension) {
  size_t dot = ExtensionDot(name);
  std::string out = dot == std::string::npos ? name : name.substr(0, dot);
  // The extension must bring its own dot, since the old one is cut off.
  out += extension;
  return out;
}

bool HasPassExtension(const std::string& name) {
  size_t dot = ExtensionDot(name);
  if (dot == std::string::npos) return false;
  const char* ext = name.c_str() + dot;
  return strcasecmp(ext, ".BAK") == 0 || strcasecmp(ext, ".T$P") == 0;
}

std::string WorkingName(pc::Files& files, const std::string& name, pc::LinkRefusal& refusal) {
  std::string target;
  // Empty when the links cannot be followed, so test before use.
  if (!pc::FollowLinks(files, files.Resolve(name), target, refusal)) return std::string();
  return target;
}

}  // namespace korrekt3
