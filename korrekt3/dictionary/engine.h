// The dictionary engine's state: the main dictionary's index and blocks, the
// three word texts, the auxiliary list of remembered decisions, the memory
// budget and the pending error message. One record, owned by the engine
// from LoadDictionaries to SaveUserDictionary.
//
// The files, all numbers little-endian:
//   base.D  the blocks of the main dictionary (format in block_reader.h),
//           each where the index says; nothing else in it is read.
//   base.I  three tables of 28 x 28 cells, row by row, 6272 bytes (more is
//           ignored): the 32-bit offset of each cell's block, its 16-bit
//           length (0 = no words), and the 16-bit offset of the group start
//           byte that splits it into the words whose third letter is a..m
//           and those whose third letter is n..z. Row = code of the first
//           letter - 1, column = code of the second (a = 1 .. ' = 27).
//   base.A  capitalised words, each followed by a comma, at most 32000 bytes.
//   base.s  ",", then two-letter words each followed by ",", at most 32000.
//   base.N  optional: the names, with their capitals (name_store.h).
//   base.F  optional: the main words' frequency classes (frequency.h).
//   dict.u  the user dictionary, where and how in user_dictionary.h. The
//           save adds this run's words to the file as it is then (another
//           run may have saved meanwhile).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korrekt3/dictionary/block_reader.h"
#include "korrekt3/dictionary/frequency.h"
#include "korrekt3/dictionary/name_store.h"
#include "korrekt3/dictionary/text_index.h"
#include "korrekt3/dictionary/user_dictionary.h"
#include "korrekt3/dictionary/word_memory.h"
#include "pc/console.h"
#include "pc/files.h"
#include "pc/settings.h"

namespace korrekt3 {

inline constexpr int kCells = 28;
inline constexpr uint32_t kTextLimit = 32000;      // each word text, and the auxiliary list
inline constexpr uint32_t kInBuffSize = 21000;     // the largest block start-up takes
inline constexpr uint32_t kAuxiliaryStart = 4096;  // the auxiliary list's first capacity
inline constexpr uint32_t kAuxiliaryStep = 2048;
inline constexpr int32_t kBudgetReserve = 100;  // bytes of the budget never given to blocks

// A text in memory of a fixed capacity, followed by a 0 byte.
struct WordText {
  std::unique_ptr<char[]> data;
  uint32_t capacity = 0;  // bytes of memory, the 0 byte included
  uint32_t length = 0;    // characters in use, before the 0 byte

  bool Exists() const { return data != nullptr; }
  // The text as the searches see it: up to its first 0 byte.
  std::string_view View() const;
  // A fresh text of capacity bytes, empty; false when no memory is left.
  bool Allocate(uint32_t bytes);
  void Release();
};

struct CellRef {
  int row = -1;  // -1: none
  int column = -1;
  const uint8_t* address = nullptr;
  uint16_t length = 0;
};

// How suggestions are made: ranked by how likely the slip and the word are,
// over the neighbouring blocks and the names; or the classic way, the
// word's own block scored letter by letter (KORREKT3_SUGGEST=classic).
enum class SuggestMode { Ranked, Classic };
SuggestMode SuggestModeFrom(const pc::Settings& settings);

class SuggestIndex;  // ranked_suggestions.h

struct DictionaryEngine {
  std::string ErrorText;  // at most 100 characters; empty = none
  // Where the files are read and written, set by whoever loads (the
  // console's in LoadDictionaries); no disk is taken unasked.
  pc::Files* FileService = nullptr;

  pc::File DataFile;  // open from start-up to the end of the run
  std::array<std::array<uint32_t, kCells>, kCells> IndexPointer{};
  std::array<std::array<uint16_t, kCells>, kCells> IndexSize{};
  std::array<std::array<uint16_t, kCells>, kCells> IndexBreak{};
  std::array<std::array<bool, kCells>, kCells> BlockLoaded{};
  std::array<std::array<std::unique_ptr<uint8_t[]>, kCells>, kCells> BlockAddress{};
  uint16_t LargestBlock = 0;

  // As long as the longest block; blocks left on disk are read into it.
  // Released when every block is held in memory.
  std::unique_ptr<uint8_t[]> LocalBuffer;

  WordText ApplicationList;
  TextIndex ApplicationIndex;  // the same answers as searching the text
  WordText SmallWordList;
  UserDictionary user;
  WordText AuxiliaryList;

  int32_t MemoryBudget = 0;
  bool MemoryExhausted = false;
  CellRef CurrentBlock;
  // Made at a cell's first exact search, for the blocks held in memory.
  std::array<std::array<GroupIndex, kCells>, kCells> Groups{};
  WordMemory Found;  // words found for good in this run

  NameStore names;             // base.N; empty without it
  FrequencyTable frequencies;  // base.F; absent without it
  SuggestMode suggest = SuggestMode::Ranked;
  // The words the ranked suggestions search, made at the first of them.
  std::shared_ptr<SuggestIndex> Suggestions;
};

// The loading itself, without the error window: false leaves the message
// in engine.ErrorText. largest_free_block is the memory budget's start.
bool LoadDictionaryFiles(DictionaryEngine& engine, const std::string& base_name,
                         const std::string& user_name, int64_t largest_free_block);

// The base name to load: base_name itself when its data file (".D") is in
// the current folder (names matched ignoring case), else the same name in
// the settings' KORREKT3_DICT_DIR, else in their installed data folder,
// else base_name (so that the usual message follows). A name with a folder
// in it is taken as it stands.
std::string FindDictionaryBase(const std::string& base_name, const pc::Settings& settings,
                               pc::Files& files);
// For a message after a failed load: "dictionary BASE" with the base that
// was loaded, or, when its data file is in none of the folders, the
// folders that were searched (the current one as the settings name it).
std::string DictionaryWhereabouts(const std::string& base_name, const pc::Settings& settings,
                                  pc::Files& files);

// Loads the five files through the console's files, the main ones from
// where FindDictionaryBase finds them; false after the failure's message
// went to report.
bool LoadDictionaries(DictionaryEngine& engine, pc::Console& console, const pc::Settings& settings,
                      const std::function<void(std::string_view)>& report,
                      const std::string& base_name, const std::string& user_name);
// Writes the user dictionary back (a failure's message to report) and
// releases the engine's data; false when it could not be written.
bool SaveUserDictionary(DictionaryEngine& engine,
                        const std::function<void(std::string_view)>& report);
// The save without the error window: false leaves the message in
// engine.ErrorText, and the file as it was. Nothing to write is success.
bool WriteUserDictionary(DictionaryEngine& engine);
void ReleaseDictionaries(DictionaryEngine& engine);

// Reads the user dictionary (an empty name: none; a missing or unreadable
// file starts it empty); false with the message in engine.ErrorText.
bool LoadUserDictionary(DictionaryEngine& engine, const std::string& name);
// Adds the lookup word to the user dictionary. False when it cannot be
// stored (more than 25 letters, the file's limit): the message is in
// engine.ErrorText, and the word is named again by UnstoredNotes. Without
// a user dictionary (an empty name) nothing is kept and nothing is said.
bool AddToUserDictionary(DictionaryEngine& engine, std::string_view lookup_word);
// One line for each word added in the run that is not in the file, with
// why; empty when every word was stored.
std::vector<std::string> UnstoredNotes(const DictionaryEngine& engine);

enum class DecisionKind { Ignore, Replace };
// Remembers for the rest of the run that the lookup word was ignored or
// replaced (replacement: the form to fit to later occurrences, any text
// but the codes 0, 1Ch and 1Dh). An entry that does not fit is not stored.
void RememberDecision(DictionaryEngine& engine, std::string_view lookup_word, DecisionKind kind,
                      std::string_view replacement);
// True when the lookup word has an entry; replacement gets the remembered
// replacement (empty for an ignored word).
bool LookupDecision(const DictionaryEngine& engine, std::string_view lookup_word,
                    std::string& replacement);

}  // namespace korrekt3
