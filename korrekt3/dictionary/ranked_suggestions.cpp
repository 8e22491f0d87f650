#include "korrekt3/dictionary/ranked_suggestions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "korrekt3/dictionary/block_reader.h"
#include "korrekt3/dictionary/slip_measure.h"
#include "pc/text_util.h"

namespace korrekt3 {

namespace {

// The classes of the words whose files carry none: the application text
// holds the commonest names, the small-word list common short words.
constexpr uint8_t kApplicationClass = 6;
constexpr uint8_t kSmallWordClass = 4;
// A name offered for a word the document writes in lower case is a little
// less likely: the writer would have given it its capital.
constexpr int kNameForLowerCost = 30;
// And the other way round: a capital in the middle of a sentence is a name.
constexpr int kWordForCapitalCost = 20;

int Code(std::string_view w, size_t i) { return i < w.size() ? LetterCode(w[i]) : 0; }

// The edit distance without weights (a transposition counts two), by the
// bit-parallel method of Myers: one pass over the candidate, a machine word
// a column. A cheap bound before the weighted distance.
class QuickDistance {
 public:
  explicit QuickDistance(std::string_view pattern) : length_(pattern.size()) {
    for (size_t i = 0; i < pattern.size(); ++i)
      equal_[static_cast<unsigned char>(pattern[i])] |= 1u << i;
  }
  int To(std::string_view text) const {
    uint32_t positive = ~0u;
    uint32_t negative = 0;
    int score = static_cast<int>(length_);
    const uint32_t high = 1u << (length_ - 1);
    for (char c : text) {
      const uint32_t eq = equal_[static_cast<unsigned char>(c)];
      const uint32_t xv = eq | negative;
      const uint32_t xh = (((eq & positive) + positive) ^ positive) | eq;
      uint32_t ph = negative | ~(xh | positive);
      uint32_t mh = positive & xh;
      if (ph & high) {
        ++score;
      } else if (mh & high) {
        --score;
      }
      ph = (ph << 1) | 1;
      mh <<= 1;
      positive = mh | ~(xv | ph);
      negative = ph & xv;
    }
    return score;
  }

 private:
  size_t length_;
  std::array<uint32_t, 256> equal_{};
};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (pc::AsciiLower(a[i]) != pc::AsciiLower(b[i])) return false;
  }
  return true;
}

struct Candidate {
  int total;
  uint8_t frequency_class;
  uint32_t order;
  const SuggestIndex::Entry* entry;
};

}  // namespace

const SuggestIndex::Entry* SuggestIndex::begin(int first, int second, int third) const {
  const uint16_t slot = cell_slots_[Cell(first, second)];
  if (slot == kNoWords) return entries_.data();
  return entries_.data() +
         third_starts_[static_cast<size_t>(slot) * (kCodes + 1u) + static_cast<size_t>(third)];
}

const SuggestIndex::Entry* SuggestIndex::end(int first, int second, int third) const {
  const uint16_t slot = cell_slots_[Cell(first, second)];
  if (slot == kNoWords) return entries_.data();
  return entries_.data() +
         third_starts_[static_cast<size_t>(slot) * (kCodes + 1u) + static_cast<size_t>(third) + 1];
}

bool SuggestIndex::Build(DictionaryEngine& engine) {
  entries_.clear();
  pool_.clear();
  // Room for about what the files hold (a block's word takes three bytes or
  // so, and becomes one of eight letters), so that a small dictionary costs
  // little.
  size_t block_bytes = 0;
  for (const auto& row : engine.IndexSize) {
    for (uint16_t length : row) block_bytes += length;
  }
  const size_t text_bytes = engine.SmallWordList.View().size() +
                            engine.ApplicationList.View().size() + engine.names.names().size() * 8;
  std::vector<Entry> found;
  found.reserve(block_bytes / 3 + text_bytes / 6);
  pool_.reserve(block_bytes * 3 + text_bytes * 2);
  const auto add = [&](std::string_view lower, std::string_view stored, uint8_t frequency_class,
                       bool name) {
    if (lower.size() < 2 || lower.size() > kSuggestionLength) return;
    const int first = Code(lower, 0);
    const int second = Code(lower, 1);
    if (first == 0 || second == 0) return;
    Entry e;
    e.lower = static_cast<uint32_t>(pool_.size());
    pool_.append(lower);
    e.stored = e.lower;
    if (stored != lower) {
      e.stored = static_cast<uint32_t>(pool_.size());
      pool_.append(stored);
    }
    e.length = static_cast<uint8_t>(lower.size());
    e.frequency_class = frequency_class;
    e.name = name;
    e.third = static_cast<uint8_t>(Code(lower, 2));
    found.push_back(e);
  };

  std::vector<uint8_t> buffer;
  for (int row = 0; row < kCells - 1; ++row) {
    for (int column = 0; column < kCells; ++column) {
      const uint16_t length = engine.IndexSize[row][column];
      char first = 0;
      char second = 0;
      if (length == 0 || !CellCharacters(row, column, first, second)) continue;
      const uint8_t* block = engine.BlockAddress[row][column].get();
      if (!engine.BlockLoaded[row][column] || block == nullptr) {
        buffer.resize(length);
        if (!engine.DataFile.Seek(engine.IndexPointer[row][column])) {
          engine.ErrorText = "Error positioning in the main dictionary file";
          return false;
        }
        if (engine.DataFile.Read(buffer.data(), length) != static_cast<long>(length)) {
          engine.ErrorText = "Error reading the main dictionary";
          return false;
        }
        // A block left on disk is read into a buffer of the index's own:
        // the engine's current block stays in its LocalBuffer, and every
        // read of the data file seeks first.
        block = buffer.data();
      }
      BlockReader reader(block, length, 0, length);
      std::array<char, 2 + kMaxDecodedCodes> decoded;
      std::string last;
      size_t index = 0;
      while (reader.Next()) {
        // A word longer than a suggestion holds is never offered cut.
        if (reader.Length() + 2u > kSuggestionLength) {
          ++index;
          continue;
        }
        const std::string_view w =
            DecodeWordInto(first, second, reader.Codes(), reader.Length(), decoded);
        if (w == last) continue;  // the last word of a block, read twice
        last.assign(w);
        add(w, w, engine.frequencies.Class(row, column, index++), false);
      }
    }
  }

  std::string lower;
  const auto add_text_entries = [&](std::string_view text, uint8_t frequency_class, bool name,
                                    const NameStore* skip) {
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find_first_of(",\r\n ", at);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view entry = text.substr(at, end - at);
      at = end + 1;
      lower.assign(entry);
      for (char& c : lower) c = pc::AsciiLower(c);
      if (skip == nullptr || skip->Find(lower) == nullptr) add(lower, entry, frequency_class, name);
    }
  };
  add_text_entries(engine.SmallWordList.View(), kSmallWordClass, false, nullptr);
  // The names file made by kdict build holds the application text's names
  // too, with their classes: a name of the text is taken from there.
  add_text_entries(engine.ApplicationList.View(), kApplicationClass, true, &engine.names);
  for (const NameStore::Name& name : engine.names.names()) {
    // Two capitals (ND) pass only in capitals: offered for a slip, they
    // would be fitted to a lower-case word they do not accept.
    if (name.text.size() == 2) continue;
    lower.assign(name.text);
    for (char& c : lower) c = pc::AsciiLower(c);
    add(lower, name.text, name.frequency_class, true);
  }

  // Two stable counting sorts: by the third letter, then by the first two.
  std::array<uint32_t, kCodes + 1> third_starts{};
  for (const Entry& e : found) ++third_starts[e.third + 1u];
  for (int t = 0; t < kCodes; ++t) third_starts[t + 1u] += third_starts[t];
  std::vector<Entry> by_third(found.size());
  for (const Entry& e : found) by_third[third_starts[e.third]++] = e;
  const auto cell_of = [this](const Entry& e) {
    return Cell(Code(Lower(e), 0), Code(Lower(e), 1));
  };
  constexpr size_t kPairs = static_cast<size_t>(kCodes) * kCodes;
  std::vector<uint32_t> cell_starts(kPairs + 1, 0);
  for (const Entry& e : by_third) ++cell_starts[cell_of(e) + 1];
  for (size_t c = 0; c < kPairs; ++c) cell_starts[c + 1] += cell_starts[c];
  std::vector<uint32_t> next(cell_starts.begin(), cell_starts.end() - 1);
  entries_.resize(found.size());
  for (const Entry& e : by_third) entries_[next[cell_of(e)]++] = e;

  cell_slots_.assign(kPairs, kNoWords);
  third_starts_.clear();
  uint16_t slots = 0;
  for (size_t c = 0; c < kPairs; ++c) {
    if (cell_starts[c] == cell_starts[c + 1]) continue;
    cell_slots_[c] = slots++;
    uint32_t at = cell_starts[c];
    for (int t = 0; t <= kCodes; ++t) {
      while (at < cell_starts[c + 1] && entries_[at].third < t) ++at;
      third_starts_.push_back(at);
    }
  }
  return true;
}

namespace {

WordVerdict RankedSuggestions(DictionaryEngine& engine, std::string_view word,
                              SuggestionList& list) {
  const std::string lookup = MakeLookupWord(word);
  const size_t n = lookup.size();
  if (n < 2 || n > kMaxDecodedCodes) return WordVerdict::Unrecognised;
  const int c0 = Code(lookup, 0);
  const int c1 = Code(lookup, 1);
  const int c2 = Code(lookup, 2);
  const int c3 = Code(lookup, 3);
  if (c0 == 0 || c1 == 0) return WordVerdict::Unrecognised;
  if (!engine.Suggestions) {
    auto index = std::make_shared<SuggestIndex>();
    if (!index->Build(engine)) return WordVerdict::Failed;
    engine.Suggestions = std::move(index);
  }
  const SuggestIndex& index = *engine.Suggestions;

  // The word's own cell, and the buckets that one slip in the first
  // letters reaches.
  std::vector<size_t> buckets;
  buckets.reserve(2 * SuggestIndex::kCodes + 4 * SuggestIndex::kCodes);
  for (int t = 0; t < SuggestIndex::kCodes; ++t) buckets.push_back(SuggestIndex::Bucket(c0, c1, t));
  buckets.push_back(SuggestIndex::Bucket(c1, c0, c2));  // first two swapped
  if (c2 != 0) {
    buckets.push_back(SuggestIndex::Bucket(c0, c2, c1));  // second and third swapped
    buckets.push_back(SuggestIndex::Bucket(c0, c2, c3));  // a second letter too many
    buckets.push_back(SuggestIndex::Bucket(c1, c2, c3));  // a first letter too many
  }
  for (int x = 1; x < SuggestIndex::kCodes; ++x) {
    buckets.push_back(SuggestIndex::Bucket(x, c0, c1));  // the first letter left out
    buckets.push_back(SuggestIndex::Bucket(c0, x, c1));  // the second left out
    if (c2 != 0) {
      buckets.push_back(SuggestIndex::Bucket(x, c1, c2));  // the first changed
      buckets.push_back(SuggestIndex::Bucket(c0, x, c2));  // the second changed
    }
  }
  // Two letters written as the one they sound like at the start (fonetic
  // for phonetic, nife for knife), and the other way round.
  static constexpr std::string_view kSoundsAtStart[][2] = {{"f", "ph"}, {"n", "kn"}, {"n", "gn"},
                                                           {"r", "wr"}, {"s", "ps"}, {"w", "wh"}};
  for (const auto& pair : kSoundsAtStart) {
    const std::string_view one = pair[0];
    const std::string_view two = pair[1];
    if (lookup.rfind(one, 0) == 0 && lookup.rfind(two, 0) != 0 && n >= 2)
      buckets.push_back(SuggestIndex::Bucket(Code(two, 0), Code(two, 1), c1));
    if (lookup.rfind(two, 0) == 0 && n >= 3)
      buckets.push_back(SuggestIndex::Bucket(Code(one, 0), c2, c3));
  }
  std::sort(buckets.begin(), buckets.end());
  buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());

  const int quick_limit = n <= 3 ? 2 : n <= 5 ? 3 : 4;
  const int cutoff = n <= 3 ? 150 : n <= 5 ? 210 : n <= 8 ? 260 : 320;
  const bool capitalised = !word.empty() && pc::IsAsciiUpper(word[0]);
  const QuickDistance quick(lookup);
  const SlipMeasure measure(lookup);
  std::string sound;  // made at the first candidate that needs it
  std::vector<Candidate> candidates;
  uint32_t order = 0;
  for (size_t b : buckets) {
    const int first = static_cast<int>(b / (size_t{SuggestIndex::kCodes} * SuggestIndex::kCodes));
    const int second = static_cast<int>(b / SuggestIndex::kCodes % SuggestIndex::kCodes);
    const int third = static_cast<int>(b % SuggestIndex::kCodes);
    for (const SuggestIndex::Entry* e = index.begin(first, second, third);
         e != index.end(first, second, third); ++e) {
      const size_t m = e->length;
      if (m + 2 < n || m > n + 2) continue;
      const std::string_view v = index.Lower(*e);
      if (v == lookup) return WordVerdict::Accepted;
      if (quick.To(v) > quick_limit) continue;
      const int distance = measure.Distance(v, cutoff);
      if (distance == kNoMatch) continue;
      if (sound.empty()) sound = SoundKey(lookup);
      int total = distance + kClassCost * e->frequency_class;
      if (v[0] != lookup[0]) total += kFirstLetterCost;
      if (e->name && !capitalised) total += kNameForLowerCost;
      if (!e->name && capitalised) total += kWordForCapitalCost;
      if (n >= kSoundKeyShortest && SoundKey(v) == sound) total -= kSoundAlikeBonus;
      candidates.push_back(Candidate{total, e->frequency_class, order++, e});
    }
  }
  const auto better = [](const Candidate& a, const Candidate& b) {
    if (a.total != b.total) return a.total < b.total;
    if (a.frequency_class != b.frequency_class) return a.frequency_class < b.frequency_class;
    return a.order < b.order;
  };
  std::sort(candidates.begin(), candidates.end(), better);
  list.count = 0;
  for (const Candidate& c : candidates) {
    if (list.count == kSuggestionSlots) break;
    const std::string_view stored = index.Stored(*c.entry);
    bool seen = false;
    for (uint16_t i = 0; i < list.count && !seen; ++i)
      seen = SameLetters(SlotText(list, i), stored);
    if (seen) continue;
    auto& slot = list.slots[list.count++];
    std::memcpy(slot.data(), stored.data(), stored.size());
    slot[stored.size()] = '\0';
  }
  return WordVerdict::Unrecognised;
}

}  // namespace

WordVerdict SuggestWords(DictionaryEngine& engine, std::string_view word, SuggestionList& list) {
  list.count = 0;
  engine.ErrorText.clear();
  if (engine.suggest == SuggestMode::Classic) {
    if (LookupWord(engine, list, MakeLookupWord(word), LookupMode::Suggesting))
      return WordVerdict::Accepted;
    return engine.ErrorText.empty() ? WordVerdict::Unrecognised : WordVerdict::Failed;
  }
  return RankedSuggestions(engine, word, list);
}

}  // namespace korrekt3
