// Stub until the lookup lands.
#include "korrekt3/dictionary/lookup.h"

#include "korrekt3/run/session.h"

namespace korrekt3 {

bool CheckWord(Session&, std::string_view) { return true; }  // stub: accepts every word
void FitReplacement(std::string&, std::string_view) {}

}  // namespace korrekt3

namespace korrekt3 {

std::string MakeLookupWord(std::string_view word) { return std::string(word); }
bool LookupWord(DictionaryEngine&, SuggestionList&, std::string_view, LookupMode) { return true; }
WordVerdict JudgeWord(DictionaryEngine&, SuggestionList&, std::string_view) { return WordVerdict::Accepted; }

}  // namespace korrekt3
