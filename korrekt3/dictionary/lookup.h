// The check of one word against the four dictionaries.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/suggestions.h"

namespace korrekt3 {

struct Session;

enum class LookupMode { Exact, Suggesting };

// The lookup word: lower case, a final "'s" or "'" removed, at most 100
// characters.
std::string MakeLookupWord(std::string_view word);

// True: some dictionary holds the word. A suggesting search that fails
// leaves its suggestions in the list; a failed read leaves its message in
// engine.ErrorText.
bool LookupWord(DictionaryEngine& engine, SuggestionList& list, std::string_view lookupWord,
                LookupMode mode);

// The check of CheckWord without asking anybody: remembered decisions, then
// the exact and the suggesting search. Failed: a read failed, the message is
// in engine.ErrorText.
enum class WordVerdict { Accepted, Unrecognised, Failed };
WordVerdict JudgeWord(DictionaryEngine& engine, SuggestionList& list, std::string_view word);
// The same, where a caller that knows more can rule out the suggesting
// search: mayAccept(engine, lookupWord) false means that search cannot
// accept the word, so it is left out (and no suggestions are gathered).
// unrecognised, when given, remembers the lookup words judged unrecognised,
// for a caller whose dictionaries and decisions do not change (kdict list).
using SuggestingFilter = std::function<bool(DictionaryEngine&, std::string_view)>;
WordVerdict JudgeWord(DictionaryEngine& engine, SuggestionList& list, std::string_view word,
                      const SuggestingFilter& mayAccept, WordMemory* unrecognised = nullptr);

// True: the word is accepted. False: s.CorrectionFlags and
// s.ReplacementWord say what the user decided (both empty after an error).
bool CheckWord(Session& s, std::string_view word);

// Gives text (at most 26 characters) the case pattern and possessive ending
// of the model word it replaces.
void FitReplacement(std::string& text, std::string_view modelWord);

}  // namespace korrekt3
