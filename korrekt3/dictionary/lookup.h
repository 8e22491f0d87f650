// The check of one word against the four dictionaries.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/suggestions.h"

namespace korrekt3 {

// Verdict flags: what was decided about an unrecognised word.
inline constexpr uint16_t FlagIgnore = 0x0001;
inline constexpr uint16_t FlagChosen = 0x0002;
inline constexpr uint16_t FlagExit = 0x0020;
inline constexpr uint16_t FlagAdd = 0x0040;
inline constexpr uint16_t FlagTyped = 0x0080;
inline constexpr uint16_t FlagBypass = 0x0100;

// The outcome of checking one word: accepted, or the decision about it
// (one flag and, for Chosen or Typed, the replacement of at most 26
// characters; both empty after a failed read was shown).
struct Verdict {
  bool accepted = false;
  uint16_t CorrectionFlags = 0;
  std::string ReplacementWord;
};

enum class LookupMode { Exact, Suggesting };

// The lookup word: lower case, a final "'s" or "'" removed, at most 100
// characters.
std::string MakeLookupWord(std::string_view word);

// True: some dictionary holds the word. A suggesting search that fails
// leaves its suggestions in the list; a failed read leaves its message in
// engine.ErrorText.
bool LookupWord(DictionaryEngine& engine, SuggestionList& list, std::string_view lookup_word,
                LookupMode mode);

// The check of CheckWord without asking anybody: remembered decisions, then
// the exact and the suggesting search. Failed: a read failed, the message is
// in engine.ErrorText.
enum class WordVerdict { Accepted, Unrecognised, Failed };
WordVerdict JudgeWord(DictionaryEngine& engine, SuggestionList& list, std::string_view word);
// The same, where a caller that knows more can rule out the suggesting
// search: may_accept(engine, lookup_word) false means that search cannot
// accept the word, so it is left out (and no suggestions are gathered).
// unrecognised, when given, remembers the lookup words judged unrecognised,
// for a caller whose dictionaries and decisions do not change (kdict list).
// given, when usable, is the memory key of the word's lookup form as the
// caller made it (the word cutter does); else it is made here.
using SuggestingFilter = std::function<bool(DictionaryEngine&, std::string_view)>;
WordVerdict JudgeWord(DictionaryEngine& engine, SuggestionList& list, std::string_view word,
                      const SuggestingFilter& may_accept, WordMemory* unrecognised = nullptr,
                      const WordMemory::Key* given = nullptr);

// True when JudgeWord accepts the word without a search or a decision: a
// single letter, or a word found earlier in the run. Most words of a text
// are; nothing else needs to be made for them.
bool AcceptedAtOnce(const DictionaryEngine& engine, std::string_view word,
                    const WordMemory::Key* given = nullptr);

// Asked for an unrecognised word whose suggestions are in the list:
// documentWord as the document has it, lookup_word its lookup form. Returns
// the decision (its accepted member is not read).
using DecisionRequest =
    std::function<Verdict(std::string_view documentWord, std::string_view lookup_word)>;
// Shows a failed read's message.
using ErrorReport = std::function<void(std::string_view message)>;

// JudgeWord, and for an unrecognised word the remembered decision or the
// one asked for, which is then remembered for the rest of the run. After a
// failed read the message goes to report and the verdict is empty.
Verdict CheckWord(DictionaryEngine& engine, SuggestionList& list, std::string_view word,
                  const DecisionRequest& ask, const ErrorReport& report);

// Gives text (never cut) the case pattern and possessive ending
// of the model word it replaces.
void FitReplacement(std::string& text, std::string_view model_word);

}  // namespace korrekt3
