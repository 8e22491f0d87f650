// Stub until the loader lands.
#include "korrekt3/dictionary/engine.h"
#include "korrekt3/run/session.h"

namespace korrekt3 {

bool LoadDictionaries(Session& s, const std::string&, const std::string&, const DialogSettings& settings) {
  s.Dialog = settings;  // stub: records the settings only
  return true;
}
void SaveUserDictionary(Session& s) { ReleaseDictionaries(s.Dictionary); }
void ReleaseDictionaries(DictionaryEngine&) {}
void AddToUserDictionary(DictionaryEngine&, std::string_view) {}

}  // namespace korrekt3

namespace korrekt3 {

bool LoadDictionaryFiles(DictionaryEngine&, const std::string&, const std::string&, int64_t) { return true; }
std::string FindDictionaryBase(const std::string& baseName) { return baseName; }

}  // namespace korrekt3
