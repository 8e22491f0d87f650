#include "tools/dictionary_set.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <unordered_map>

#include "korrekt3/dictionary/block_reader.h"
#include "korrekt3/dictionary/frequency.h"
#include "korrekt3/dictionary/name_store.h"
#include "pc/replace.h"

namespace kdict {

namespace {

constexpr size_t kLineWidth = 79;

std::vector<uint8_t> Suffix(const std::string& word) {
  std::vector<uint8_t> codes;
  codes.reserve(word.size() - 2);
  for (size_t i = 2; i < word.size(); ++i) codes.push_back(korrekt3::LetterCode(word[i]));
  return codes;
}

std::vector<const RankedWord*> ByRank(const std::vector<const RankedWord*>& words) {
  std::vector<const RankedWord*> sorted = words;
  std::sort(sorted.begin(), sorted.end(),
            [](const RankedWord* a, const RankedWord* b) { return a->rank < b->rank; });
  return sorted;
}

// The most of the commonest words (by rank) whose result fits the limit:
// sizes grow with the words kept, so a binary search finds it.
size_t FittingCount(size_t total, size_t limit, const std::function<size_t(size_t)>& size_of) {
  size_t fits = 0;
  size_t fails = total;
  while (fails - fits > 1) {
    const size_t mid = fits + (fails - fits) / 2;
    if (size_of(mid) <= limit) {
      fits = mid;
    } else {
      fails = mid;
    }
  }
  while (fits > 0 && size_of(fits) > limit) --fits;
  return fits;
}

EncodedBlock EncodeWords(const std::vector<const RankedWord*>& words, size_t count,
                         const EncoderOptions& options) {
  std::vector<std::vector<uint8_t>> suffixes;
  std::vector<size_t> ranks;
  suffixes.reserve(count);
  ranks.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    suffixes.push_back(Suffix(words[i]->text));
    ranks.push_back(words[i]->rank);
  }
  return EncodeBlock(suffixes, options, ranks);
}

std::vector<std::string> Texts(const std::vector<RankedWord>& words, size_t count) {
  std::vector<std::string> texts;
  texts.reserve(count);
  for (size_t i = 0; i < count; ++i) texts.push_back(words[i].text);
  return texts;
}

// A text list within the limit; the words are in rank order already.
bool FitText(const std::vector<RankedWord>& words, bool fit, const char* what,
             const std::function<std::string(std::vector<std::string>)>& make, std::string& text,
             size_t& kept, size_t& dropped, std::string& error) {
  text = make(Texts(words, words.size()));
  kept = words.size();
  dropped = 0;
  if (text.size() <= kTextLimit) return true;
  if (!fit) {
    error = std::string("the ") + what + " would take " + std::to_string(text.size()) +
            " bytes, more than the " + std::to_string(kTextLimit) +
            " the spell checker reads (--fit drops the rarest words)";
    return false;
  }
  kept = FittingCount(words.size(), kTextLimit,
                      [&](size_t n) { return make(Texts(words, n)).size(); });
  dropped = words.size() - kept;
  text = make(Texts(words, kept));
  return true;
}

void PutLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// The classes of a block's words in the order the engine's reader yields
// them, a last word yielded twice counted once.
std::vector<uint8_t> BlockClasses(const EncodedBlock& block, size_t row, size_t column,
                                  const std::unordered_map<std::string, uint8_t>& classes) {
  std::vector<std::string> words = korrekt3::DecodeBlockWords(
      block.bytes.data(), block.bytes.size(), static_cast<int>(row), static_cast<int>(column));
  if (words.size() >= 2 && words[words.size() - 1] == words[words.size() - 2]) words.pop_back();
  std::vector<uint8_t> result;
  result.reserve(words.size());
  for (const std::string& w : words) {
    const auto it = classes.find(w);
    result.push_back(it == classes.end() ? korrekt3::kUnknownClass : it->second);
  }
  return result;
}

std::string NamesText(const std::vector<const RankedWord*>& names) {
  std::string text(korrekt3::kNamesHeader);
  text.push_back('\n');
  for (size_t i = 0; i < names.size(); ++i) {
    text += names[i]->text;
    text += ' ';
    text += std::to_string(FrequencyClass(i));
    text.push_back('\n');
  }
  return text;
}

}  // namespace

uint8_t FrequencyClass(size_t rank) {
  return static_cast<uint8_t>(std::min<size_t>(15, std::bit_width(rank / 32)));
}

std::string ApplicationText(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  std::string text;
  size_t line = 0;
  for (const std::string& w : words) {
    if (line > 0 && line + w.size() + 1 > kLineWidth) {
      text.push_back('\n');
      line = 0;
    }
    text += w;
    text.push_back(',');
    line += w.size() + 1;
  }
  return text;
}

std::string SmallWordText(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  std::string text = ",";
  for (const std::string& w : words) {
    text += w;
    text.push_back(',');
  }
  return text;
}

bool MakeDictionarySet(const CollectedWords& words, const BuildOptions& options, DictionarySet& set,
                       std::string& error) {
  set = DictionarySet{};
  // The main words come in rank order: their place is their rank among
  // their kind.
  std::unordered_map<std::string, uint8_t> classes;
  classes.reserve(words.main.size());
  for (size_t i = 0; i < words.main.size(); ++i) {
    classes.emplace(words.main[i].text, FrequencyClass(i));
  }
  std::array<std::array<uint16_t, kCells>, kCells> class_counts{};
  std::vector<uint8_t> class_bytes;
  std::array<std::array<std::vector<const RankedWord*>, kCells>, kCells> by_cell;
  for (const RankedWord& w : words.main) {
    // A main word holds only letters and apostrophes, and starts with a letter.
    by_cell[korrekt3::LetterCode(w.text[0]) - 1u][korrekt3::LetterCode(w.text[1])].push_back(&w);
  }
  for (size_t row = 0; row < kCells; ++row) {
    for (size_t column = 0; column < kCells; ++column) {
      const std::vector<const RankedWord*> cell_words = ByRank(by_cell[row][column]);
      if (cell_words.empty()) continue;
      EncodedBlock block = EncodeWords(cell_words, cell_words.size(), options.encoder);
      if (block.bytes.size() > kBlockLimit) {
        const std::string cell{korrekt3::LetterOfCode(static_cast<uint8_t>(row + 1)),
                               korrekt3::LetterOfCode(static_cast<uint8_t>(column))};
        if (!options.fit) {
          error = "the block of the cell \"" + cell + "\" would take " +
                  std::to_string(block.bytes.size()) + " bytes, more than the " +
                  std::to_string(kBlockLimit) +
                  " the spell checker reads (--fit drops the rarest words)";
          return false;
        }
        const size_t kept = FittingCount(cell_words.size(), kBlockLimit, [&](size_t n) {
          return EncodeWords(cell_words, n, options.encoder).bytes.size();
        });
        set.dropped_main += cell_words.size() - kept;
        block = EncodeWords(cell_words, kept, options.encoder);
      }
      CellEntry& entry = set.cells[row][column];
      entry.offset = static_cast<uint32_t>(set.data.size());
      entry.size = static_cast<uint16_t>(block.bytes.size());
      entry.break_offset = static_cast<uint16_t>(block.break_offset);
      entry.words = block.words;
      entry.groups = block.groups;
      set.main_words += block.words;
      set.data.insert(set.data.end(), block.bytes.begin(), block.bytes.end());
      const std::vector<uint8_t> block_classes = BlockClasses(block, row, column, classes);
      class_counts[row][column] = static_cast<uint16_t>(block_classes.size());
      class_bytes.insert(class_bytes.end(), block_classes.begin(), block_classes.end());
    }
  }
  set.frequencies.assign(korrekt3::kFrequencyMagic.begin(), korrekt3::kFrequencyMagic.end());
  set.frequencies.resize(korrekt3::kFrequencyHeader, 0);
  PutLittleEndian(set.frequencies, 8, static_cast<uint32_t>(set.data.size()), 4);
  for (size_t row = 0; row < kCells; ++row) {
    for (size_t column = 0; column < kCells; ++column)
      PutLittleEndian(set.frequencies, 12 + (kCells * row + column) * 2, class_counts[row][column],
                      2);
  }
  set.frequencies.insert(set.frequencies.end(), class_bytes.begin(), class_bytes.end());

  // The application text takes the commonest words of one capital it can
  // hold; the rest, and the names of more capitals, are only in the names
  // file.
  const auto application_size = [&](size_t n) {
    return ApplicationText(Texts(words.application, n)).size();
  };
  set.application_words =
      application_size(words.application.size()) <= kTextLimit
          ? words.application.size()
          : FittingCount(words.application.size(), kTextLimit, application_size);
  set.application = ApplicationText(Texts(words.application, set.application_words));
  // The names file holds every name with its frequency class, those of the
  // application text too (whose format has no room for a class): the text
  // serves readers that know only the five files.
  std::vector<const RankedWord*> names;
  for (const RankedWord& w : words.application) names.push_back(&w);
  for (const RankedWord& w : words.names) names.push_back(&w);
  names = ByRank(names);
  set.names = NamesText(names);
  if (set.names.size() > korrekt3::kNamesFileLimit) {
    if (!options.fit) {
      error = "the names file would take " + std::to_string(set.names.size()) +
              " bytes, more than the " + std::to_string(korrekt3::kNamesFileLimit) +
              " the spell checker reads (--fit drops the rarest words)";
      return false;
    }
    const size_t kept = FittingCount(names.size(), korrekt3::kNamesFileLimit, [&](size_t n) {
      return NamesText({names.begin(), names.begin() + static_cast<long>(n)}).size();
    });
    set.dropped_names = names.size() - kept;
    names.resize(kept);
    set.names = NamesText(names);
  }
  set.names_words = names.size();
  return FitText(words.small, options.fit, "small-word list", SmallWordText, set.small,
                 set.small_words, set.dropped_small, error);
}

std::vector<uint8_t> IndexBytes(const DictionarySet& set) {
  std::vector<uint8_t> index(kIndexSize, 0);
  for (size_t row = 0; row < kCells; ++row) {
    for (size_t column = 0; column < kCells; ++column) {
      const CellEntry& e = set.cells[row][column];
      const size_t at = kCells * row + column;
      PutLittleEndian(index, at * 4, e.offset, 4);
      PutLittleEndian(index, 3136 + at * 2, e.size, 2);
      PutLittleEndian(index, 4704 + at * 2, e.break_offset, 2);
    }
  }
  return index;
}

namespace {

// How long a build waits for another one writing the same set.
constexpr int kBuildLockWaitMs = 10000;

bool WriteLockedSet(const DictionarySet& set, const std::string& base, std::string& error,
                    pc::Files& files) {
  const std::vector<uint8_t> index = IndexBytes(set);
  // A set made by hand may lack the two newer files: an empty names file
  // and a frequency file that knows no word still belong to it, where an
  // older set's would not.
  const std::string names =
      set.names.empty() ? std::string(korrekt3::kNamesHeader) + "\n" : set.names;
  std::vector<uint8_t> frequencies = set.frequencies;
  if (frequencies.empty()) {
    frequencies.assign(korrekt3::kFrequencyMagic.begin(), korrekt3::kFrequencyMagic.end());
    frequencies.resize(korrekt3::kFrequencyHeader, 0);
    PutLittleEndian(frequencies, 8, static_cast<uint32_t>(set.data.size()), 4);
  }
  struct Part {
    std::string extension;
    const void* bytes;
    size_t size;
  };
  const Part parts[] = {
      {".D", set.data.data(), set.data.size()},
      {".I", index.data(), index.size()},
      {".A", set.application.data(), set.application.size()},
      {".s", set.small.data(), set.small.size()},
      {".N", names.data(), names.size()},
      {".F", frequencies.data(), frequencies.size()},
  };
  // The four belong together: a data file with another set's index would
  // read the wrong bytes as words. A temporary file left by a build that
  // broke off (or a link planted under its name) is removed, not followed.
  std::vector<std::unique_ptr<pc::Replacement>> made;
  std::vector<pc::Replacement*> together;
  for (const Part& p : parts) {
    made.push_back(std::make_unique<pc::Replacement>(files));
    pc::Replacement& r = *made.back();
    const std::string target = base + p.extension;
    if (!r.Begin(target, target + ".kdict-new", true) || !r.Write(p.bytes, p.size) || !r.Finish()) {
      error = "cannot write " + r.temporary();
      return false;
    }
    together.push_back(&r);
  }
  if (!pc::CommitTogether(files, together, ".kdict-old")) {
    error = "cannot put the new files in place of " + base + ".D, .I, .A, .s, .N and .F";
    return false;
  }
  return true;
}

}  // namespace

bool WriteDictionarySet(const DictionarySet& set, const std::string& base, std::string& error,
                        pc::Files& files) {
  // Two builds into one set would take each other's temporary files and
  // could leave a data file beside another build's index. The lock file
  // goes again before the lock does: a build waiting on it sees the name
  // gone and locks a new one.
  const std::string lock_name = base + ".kdict-lock";
  pc::File lock = pc::OpenLocked(files, lock_name, kBuildLockWaitMs, true);
  if (!lock.IsOpen() && lock.error() == pc::FileError::Busy) {
    error = "another kdict build is writing " + base + " (it holds " + lock_name + ")";
    return false;
  }
  // A folder that takes no lock file takes none of the set either: the
  // write below says which file it could not make.
  const bool written = WriteLockedSet(set, base, error, files);
  if (lock.IsOpen()) files.Remove(lock_name);
  return written;
}

}  // namespace kdict
