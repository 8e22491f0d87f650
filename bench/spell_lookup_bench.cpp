// Exact lookups of the words of a text in a dictionary, to tune the block
// grouping: bench/spell_bench.sh runs it on dictionaries built with
// different `kdict build --group-words` values.
//
//   SPELL_BENCH_DICT=build/dict SPELL_BENCH_TEXT=text.txt spell_lookup_bench
//
// The text's words are cut as the spell checker cuts them; only words the
// exact search finds in the main dictionary are timed, so the figure is the
// cost of the block search itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "korrekt3/dictionary/block_reader.h"
#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/line_reader.h"
#include "korrekt3/run/next_word.h"
#include "pc/files.h"

namespace {

const char* Setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

struct Workload {
  korrekt3::DictionaryEngine engine;
  std::vector<std::string> words;  // lookup words found in the blocks
  bool ready = false;
};

Workload& Load() {
  static Workload w;
  if (w.ready) return w;
  w.ready = true;
  const std::string base = Setting("SPELL_BENCH_DICT", "build/dict");
  w.engine.FileService = &pc::DiskFiles();
  if (!korrekt3::LoadDictionaryFiles(w.engine, base, "", int64_t{1} << 40)) {
    std::fprintf(stderr, "spell_lookup_bench: %s (%s)\n", w.engine.ErrorText.c_str(), base.c_str());
    return w;
  }
  // The lists and the memory of found words are not what is measured.
  w.engine.Found = korrekt3::WordMemory(0);
  w.engine.ApplicationList.Release();
  w.engine.SmallWordList.Release();
  pc::File file =
      pc::DiskFiles().Open(Setting("SPELL_BENCH_TEXT", "data/README"), pc::Access::Read);
  if (!file.IsOpen()) return w;
  korrekt3::LineReader reader(file);
  char line[korrekt3::kLineBufferSize];
  korrekt3::FoundWord word;
  korrekt3::SuggestionList list;
  korrekt3::Piece piece;
  while (reader.ReadPiece(line, piece) == korrekt3::LineResult::Line) {
    korrekt3::ScanPosition scan;
    scan.inside_run = piece.starts_in_run;
    while (korrekt3::NextWord(korrekt3::Encoding::Cp437, line, piece.length, scan, word)) {
      std::string lookup = korrekt3::MakeLookupWord(std::string_view(word.key, word.key_length));
      if (lookup.size() < 3) continue;
      if (korrekt3::LookupWord(w.engine, list, lookup, korrekt3::LookupMode::Exact))
        w.words.push_back(std::move(lookup));
    }
  }
  return w;
}

void BM_ExactLookupOfTextWords(benchmark::State& state) {
  Workload& w = Load();
  if (w.words.empty()) {
    state.SkipWithError("no dictionary or no words (set SPELL_BENCH_DICT and SPELL_BENCH_TEXT)");
    return;
  }
  korrekt3::SuggestionList list;
  size_t found = 0;
  for (auto _ : state) {
    for (const std::string& word : w.words) {
      found += korrekt3::LookupWord(w.engine, list, word, korrekt3::LookupMode::Exact);
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * w.words.size()));
}
BENCHMARK(BM_ExactLookupOfTextWords)->Unit(benchmark::kMillisecond);

// Every block read whole, as a suggesting search reads one.
void BM_ReadEveryBlockWhole(benchmark::State& state) {
  Workload& w = Load();
  if (w.words.empty()) {
    state.SkipWithError("no dictionary or no words (set SPELL_BENCH_DICT and SPELL_BENCH_TEXT)");
    return;
  }
  size_t words = 0;
  for (auto _ : state) {
    for (int r = 0; r < korrekt3::kCells - 1; ++r) {
      for (int c = 0; c < korrekt3::kCells; ++c) {
        const uint16_t size = w.engine.IndexSize[r][c];
        const uint8_t* block = w.engine.BlockAddress[r][c].get();
        if (size == 0 || block == nullptr) continue;
        korrekt3::BlockReader reader(block, size, 0, size);
        while (reader.Next()) words += reader.Length();
      }
    }
  }
  benchmark::DoNotOptimize(words);
}
BENCHMARK(BM_ReadEveryBlockWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
