// Opening the main dictionary, reading its index and the three word texts,
// and holding as many blocks in memory as the budget allows.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "korrekt3/dictionary/engine.h"
#include "pc/text_util.h"

namespace korrekt3 {

namespace {

constexpr int kRows = 27;  // row 27 would be a word beginning with a 28th letter

// Returns false so that a failing step can store its message and leave in one statement.
bool Fail(DictionaryEngine& engine, const char* message) {
  engine.ErrorText = message;
  return false;
}

// Each byte is widened before its shift, since a top byte of 128 or more would not fit a signed
// int shifted by 24. The bytes 10 27 00 00 (hex) give 10000.
uint32_t Little32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// N must be kCells * kCells * sizeof(T), the table's size in the file. The file position moves on
// by N, so tables stored one after the other are read by successive calls. A short read returns
// false before the table is touched.
template <typename T, size_t N>
bool ReadTable(pc::File& file, std::array<std::array<T, kCells>, kCells>& table) {
  std::array<uint8_t, N> raw{};
  if (file.Read(raw.data(), raw.size()) != static_cast<long>(raw.size())) return false;
  for (int r = 0; r < kCells; ++r) {
    for (int c = 0; c < kCells; ++c) {
      // Row by row: row 1, column 2 of a 4-byte table starts at byte (kCells + 2) * 4.
      const uint8_t* p = raw.data() + (kCells * r + c) * sizeof(T);
      if constexpr (sizeof(T) == 4) {
        table[r][c] = Little32(p);
      } else {
        table[r][c] = Little16(p);
      }
    }
  }
  return true;
}

// The callers fill these by position, so the order of the fields matters: a swap would compile and
// report the wrong failure.
struct TextMessages {
  const char* cannot_open;
  const char* too_large;
  const char* no_memory;
  const char* read_short;
};

// Reads a whole word text of at most kTextLimit bytes.
bool LoadText(DictionaryEngine& engine, const std::string& name, WordText& text,
              const TextMessages& messages) {
  pc::File file = engine.FileService->Open(name, pc::Access::Read);
  if (!file.IsOpen()) return Fail(engine, messages.cannot_open);
  const std::optional<int64_t> size = file.Size();
  if (!size) return Fail(engine, messages.read_short);
  // Tested before the size is narrowed to 32 bits, where a huge file could wrap to a small number.
  if (*size > kTextLimit) return Fail(engine, messages.too_large);
  const auto n = static_cast<uint32_t>(*size);
  // One byte more than the file, for the closing NUL. Allocate leaves length at 0 and it is set
  // only after a full read, so a failed read leaves an empty View.
  if (!text.Allocate(n + 1)) return Fail(engine, messages.no_memory);
  if (file.Read(text.data.get(), n) != static_cast<long>(n))
    return Fail(engine, messages.read_short);
  text.length = n;
  text.data[n] = 0;
  file.Close();
  return true;
}

// Reads a whole optional file; false when it is not there. failed is set
// when it is there but cannot be read, or is larger than limit.
template <typename Bytes>
bool ReadOptional(DictionaryEngine& engine, const std::string& name, size_t limit, Bytes& bytes,
                  bool& failed, bool& too_large) {
  // A true result says only that the file exists: the caller must look at both flags before using
  // the bytes.
  failed = too_large = false;
  if (!engine.FileService->Exists(name)) return false;
  pc::File file = engine.FileService->Open(name, pc::Access::Read);
  // A file that exists but does not open is treated like one whose size is unknown: both set
  // failed.
  const std::optional<int64_t> size = file.IsOpen() ? file.Size() : std::nullopt;
  if (!size) {
    failed = true;
    return true;
  }
  // Refused before the resize, so an oversized file costs no memory.
  if (*size > static_cast<int64_t>(limit)) {
    too_large = true;
    return true;
  }
  bytes.resize(static_cast<size_t>(*size));
  if (file.Read(bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) failed = true;
  return true;
}

// The names file is optional, so a missing one counts as success and leaves engine.names as
// ReleaseDictionaries cleared it. A file that is there must be readable, within the limit and
// accepted by Parse, or the whole load fails.
bool LoadNames(DictionaryEngine& engine, const std::string& name) {
  std::string bytes;
  bool failed = false;
  bool too_large = false;
  if (!ReadOptional(engine, name, kNamesFileLimit, bytes, failed, too_large)) return true;
  if (failed) return Fail(engine, "Error reading the names dictionary file");
  if (too_large) return Fail(engine, "Names dictionary too large.");
  std::string error;
  if (!engine.names.Parse(std::move(bytes), error)) {
    engine.ErrorText = error.substr(0, 100);
    return false;
  }
  return true;
}

bool LoadFrequencies(DictionaryEngine& engine, const std::string& name) {
  std::vector<uint8_t> bytes;
  bool failed = false;
  bool too_large = false;
  // One byte a word: a data file of 4 GB holds fewer words than that.
  if (!ReadOptional(engine, name, 64u << 20, bytes, failed, too_large)) return true;
  if (failed) return Fail(engine, "Error reading the word frequency file");
  if (too_large) return Fail(engine, "Error in the word frequency file.");
  // The frequency file records the size of the data file it was made for, so DataFile must already
  // be open here.
  const std::optional<int64_t> data_size = engine.DataFile.Size();
  std::string error;
  if (!engine.frequencies.Parse(std::move(bytes), static_cast<uint32_t>(data_size.value_or(0)),
                                error)) {
    engine.ErrorText = error;
    return false;
  }
  return true;
}

// Gives the cell's block memory of its own. True also when the budget or
// the memory ran out (MemoryExhausted is then set and the block stays on
// disk); false after an error, with the message in ErrorText. The block
// is read through the LocalBuffer, which is at least as long.
bool LoadBlock(DictionaryEngine& engine, int row, int column) {
  const uint16_t n = engine.IndexSize[row][column];
  // The budget may fall to the reserve but not below it: with kBudgetReserve + 100 left, a block
  // of 100 bytes is taken and one of 101 stays on disk.
  if (engine.MemoryBudget - static_cast<int32_t>(n) < kBudgetReserve) {
    engine.MemoryExhausted = true;
    return true;
  }
  engine.MemoryBudget -= n;
  if (!engine.DataFile.Seek(engine.IndexPointer[row][column])) {
    return Fail(engine, "Error positioning in the main dictionary file");
  }
  // The length comes from the index file, so it is checked before that many bytes are read into
  // the buffer.
  if (n > kInBuffSize) return Fail(engine, "InBuff NOT large enough");
  uint8_t* in_buff = engine.LocalBuffer.get();
  if (engine.DataFile.Read(in_buff, n) != static_cast<long>(n)) {
    return Fail(engine, "Error reading the main dictionary");
  }
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[n]);
  // A failed allocation is no error: the block can still be read from disk at lookup.
  // MemoryExhausted then ends the loading of further blocks.
  if (!block) {
    engine.MemoryBudget = 0;
    engine.MemoryExhausted = true;
    return true;
  }
  std::copy(in_buff, in_buff + n, block.get());
  engine.BlockAddress[row][column] = std::move(block);
  // Set together with the address: MakeCurrent takes a loaded cell with a null address for an
  // empty one.
  engine.BlockLoaded[row][column] = true;
  return true;
}

}  // namespace

// Without data the view is empty, so searching a released text finds nothing instead of reading
// through null.
std::string_view WordText::View() const {
  if (!data) return {};
  return pc::UpToNul(std::string_view(data.get(), length));
}

// Replaces the old text, which is gone even when the new allocation fails. Failure shows as a
// false result with capacity 0, not as an exception.
bool WordText::Allocate(uint32_t bytes) {
  data.reset(new (std::nothrow) char[bytes]);
  capacity = data ? bytes : 0;
  length = 0;
  if (data && bytes > 0) data[0] = 0;
  return data != nullptr;
}

void WordText::Release() {
  data.reset();
  capacity = 0;
  length = 0;
}

// Loads a whole set after releasing the previous one, so no state of two dictionaries mixes. The
// first failing step ends the load with its message in ErrorText; what was loaded before it stays
// until the next release.
bool LoadDictionaryFiles(DictionaryEngine& engine, const std::string& base_name,
                         const std::string& user_name, int64_t largest_free_block) {
  ReleaseDictionaries(engine);
  engine.ErrorText.clear();

  // The caller names the files' place; none given is a failure, not the disk.
  if (engine.FileService == nullptr) return Fail(engine, "No file service for the dictionary.");
  pc::Files& files = *engine.FileService;
  // Stays open after the load, because blocks that find no room in memory are read from it during
  // lookups.
  engine.DataFile = files.Open(base_name + ".D", pc::Access::Read);
  if (!engine.DataFile.IsOpen()) return Fail(engine, "Can not open the dictionary data file.");

  {
    pc::File index = files.Open(base_name + ".I", pc::Access::Read);
    if (!index.IsOpen()) {
      return Fail(engine, "Can not open the dictionary index file.");
    }
    // The three tables lie one after the other in the index file, so the order of these reads is
    // the file's layout.
    if (!ReadTable<uint32_t, kCells * kCells * 4>(index, engine.IndexPointer)) {
      return Fail(engine, "Error reading the index pointers from the dictionary file");
    }
    if (!ReadTable<uint16_t, kCells * kCells * 2>(index, engine.IndexSize)) {
      return Fail(engine, "Error reading the index sizes from the dictionary file");
    }
    if (!ReadTable<uint16_t, kCells * kCells * 2>(index, engine.IndexBreak)) {
      return Fail(engine, "Error reading the index break data from the dictionary file");
    }
  }

  // Found before the LocalBuffer is allocated, since that one buffer must hold whichever block is
  // read through it.
  engine.LargestBlock = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCells; ++c) {
      engine.BlockLoaded[r][c] = false;
      engine.LargestBlock = std::max(engine.LargestBlock, engine.IndexSize[r][c]);
    }
  }

  if (!LoadText(
          engine, base_name + ".A", engine.ApplicationList,
          {"Can not open the application dictionary file.", "Application dictionary too large.",
           "Unable to allocate memory for the application dictionary.",
           "Error reading the application dictionary file"})) {
    return false;
  }
  if (!LoadText(engine, base_name + ".s", engine.SmallWordList,
                {"Can not open the small word dictionary file.", "Small word dictionary too large.",
                 "Unable to allocate memory for the small word dictionary.",
                 "Error reading the small word dictionary file"})) {
    return false;
  }
  if (!LoadUserDictionary(engine, user_name)) return false;
  if (!LoadNames(engine, base_name + ".N")) return false;
  if (!LoadFrequencies(engine, base_name + ".F")) return false;
  // Built once the text is in place. Entries are taken to start at capitals because InFixedLists
  // looks words up that way: "word" is searched as "Word,".
  engine.ApplicationIndex.Build(engine.ApplicationList.View(), TextIndex::Starts::AtCapitals);

  if (!engine.AuxiliaryList.Allocate(kAuxiliaryStart)) {
    return Fail(engine, "Unable to allocate memory FOR the auxiliary list.");
  }
  // At least one byte, so that a dictionary without words still has one.
  engine.LocalBuffer.reset(new (std::nothrow) uint8_t[std::max<uint16_t>(engine.LargestBlock, 1)]);
  if (!engine.LocalBuffer) return Fail(engine, "Unable to allocate memory for the local buffer.");

  // The budget is a signed 32-bit count; more memory than that is as good
  // as that much.
  engine.MemoryExhausted = false;
  // Clamped before narrowing: 5 GB free becomes a budget of 2147483647 bytes, where a plain cast
  // would keep only the low 32 bits.
  engine.MemoryBudget = static_cast<int32_t>(
      std::clamp<int64_t>(largest_free_block, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()));

  // Blocks are taken in row order until the budget ends. The cells after that keep BlockLoaded
  // false, and MakeCurrent reads them from disk when a word needs them.
  for (int r = 0; r < kRows && !engine.MemoryExhausted; ++r) {
    for (int c = 0; c < kCells; ++c) {
      // An empty cell counts as loaded with no address, so a lookup there ends without touching
      // the disk.
      if (engine.IndexSize[r][c] == 0) {
        engine.BlockLoaded[r][c] = true;
        continue;
      }
      if (!LoadBlock(engine, r, c)) return false;
      // Leaves only the inner loop; the outer one stops by its own condition.
      if (engine.MemoryExhausted) break;
    }
  }
  // With the blocks in memory no lookup reads through the buffer. Otherwise it must stay, as
  // MakeCurrent reports a read error without it.
  if (!engine.MemoryExhausted) engine.LocalBuffer.reset();

  // The buffer may still hold the last block read while loading, so no cell may pass for the
  // current one.
  engine.CurrentBlock = CellRef{};
  return true;
}

namespace {

// The folders searched after the current one: KORREKT3_DICT_DIR, then the
// installed data folder; an empty entry is not set.
std::array<std::string, 2> DataFolders(const pc::Settings& settings) {
  std::array<std::string, 2> folders;
  if (const char* dir = settings.Value("KORREKT3_DICT_DIR")) folders[0] = dir;
  folders[1] = settings.data_folder;
  return folders;
}

}  // namespace

// A name with a slash is taken as a path and not searched for. Otherwise the current folder goes
// first, then the data folders, and the first place holding the .D file wins. When none does, the
// name comes back unchanged, so that opening it fails under the name the caller gave.
std::string FindDictionaryBase(const std::string& base_name, const pc::Settings& settings,
                               pc::Files& files) {
  if (base_name.find('/') != std::string::npos) return base_name;
  if (files.Exists(base_name + ".D")) return base_name;
  for (const std::string& folder : DataFolders(settings)) {
    if (folder.empty()) continue;
    std::string candidate = folder;
    // Both "dicts" and "dicts/" with the name "en" give "dicts/en".
    if (folder.back() != '/') candidate += '/';
    candidate += base_name;
    if (files.Exists(candidate + ".D")) return candidate;
  }
  return base_name;
}

std::string DictionaryWhereabouts(const std::string& base_name, const pc::Settings& settings,
                                  pc::Files& files) {
  const std::string base = FindDictionaryBase(base_name, settings, files);
  // An unchanged name means either found in the current folder or found nowhere, so the .D file is
  // tested once more to tell the two apart.
  if (base != base_name || base_name.find('/') != std::string::npos || files.Exists(base + ".D"))
    return "dictionary " + base;
  const std::string& here = settings.working_folder;
  const std::array<std::string, 2> folders = DataFolders(settings);
  return "looked for " + base_name + ".D in the current folder" + (here.empty() ? "" : " " + here) +
         ", in KORREKT3_DICT_DIR" + (folders[0].empty() ? " (not set)" : " " + folders[0]) +
         " and in " + (folders[1].empty() ? "no installed folder" : folders[1]);
}

// Only the exact lower-case value "classic" selects the classic mode; an unset or different value
// gives the ranked one.
SuggestMode SuggestModeFrom(const pc::Settings& settings) {
  const char* value = settings.Value("KORREKT3_SUGGEST");
  return value && std::string_view(value) == "classic" ? SuggestMode::Classic : SuggestMode::Ranked;
}

bool LoadDictionaries(DictionaryEngine& engine, pc::Console& console, const pc::Settings& settings,
                      const std::function<void(std::string_view)>& report,
                      const std::string& base_name, const std::string& user_name) {
  // Must come before LoadDictionaryFiles, which refuses to run without a file service.
  engine.FileService = &console.files();
  engine.suggest = SuggestModeFrom(settings);
  const std::string base = FindDictionaryBase(base_name, settings, console.files());
  if (LoadDictionaryFiles(engine, base, user_name, console.system().LargestFreeBlock())) {
    return true;
  }
  report(engine.ErrorText);
  return false;
}

// Brings the engine back to holding no dictionary. It also runs at the start of each load, so
// state that depends on the loaded set has to be reset here too.
void ReleaseDictionaries(DictionaryEngine& engine) {
  engine.DataFile.Close();
  engine.LocalBuffer.reset();
  engine.ApplicationList.Release();
  engine.ApplicationIndex.Clear();
  engine.SmallWordList.Release();
  engine.user.Release();
  engine.AuxiliaryList.Release();
  // Words found in the old set would otherwise be accepted without a search in the new one.
  engine.Found.Clear();
  engine.names.Clear();
  engine.frequencies.Clear();
  engine.Suggestions.reset();
  // A group index describes the bytes of one particular block. Resetting it makes LookupWord build
  // a new one for the block loaded next.
  for (auto& row : engine.Groups) {
    for (GroupIndex& groups : row) groups = GroupIndex{};
  }
  for (auto& row : engine.BlockAddress) {
    for (auto& block : row) block.reset();
  }
  for (auto& row : engine.BlockLoaded) row.fill(false);
  // CurrentBlock may point into memory just freed, and MakeCurrent returns at once for a matching
  // cell, so a stale one would be read.
  engine.CurrentBlock = CellRef{};
}

}  // namespace korrekt3
