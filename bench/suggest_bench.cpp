// The ranked suggestions of one word: the first of a run, which also makes
// the index of every word by its first three letters (the time from the
// word to the correction dialog), and the later ones.
//
//   SPELL_BENCH_DICT=build/dict suggest_bench
//
// The whole-run figure beside aspell's is bench/suggest_quality.py's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/ranked_suggestions.h"
#include "pc/files.h"

namespace {

// Common misspellings of several kinds and lengths.
const char* const kWords[] = {"teh",       "recieve",     "seperate",   "definately",
                              "wrold",     "ifnormation", "accomodate", "untill",
                              "occurence", "goverment",   "Londn",      "Shumer",
                              "embarass",  "begining",    "beleive",    "tommorow"};

korrekt3::DictionaryEngine* Loaded() {
  static korrekt3::DictionaryEngine engine;
  static bool ready = false;
  if (!ready) {
    ready = true;
    const char* base = std::getenv("SPELL_BENCH_DICT");
    const std::string name = base && *base ? base : "build/dict";
    engine.FileService = &pc::DiskFiles();
    if (!korrekt3::LoadDictionaryFiles(engine, name, "", int64_t{1} << 40)) {
      std::fprintf(stderr, "suggest_bench: %s (%s)\n", engine.ErrorText.c_str(), name.c_str());
      return nullptr;
    }
  }
  return &engine;
}

void BM_FirstSuggestion(benchmark::State& state) {
  korrekt3::DictionaryEngine* engine = Loaded();
  if (!engine) return state.SkipWithError("no dictionary");
  korrekt3::SuggestionList list;
  for (auto _ : state) {
    engine->Suggestions.reset();
    benchmark::DoNotOptimize(korrekt3::SuggestWords(*engine, "recieve", list));
  }
}
BENCHMARK(BM_FirstSuggestion)->Unit(benchmark::kMillisecond);

void BM_LaterSuggestion(benchmark::State& state) {
  korrekt3::DictionaryEngine* engine = Loaded();
  if (!engine) return state.SkipWithError("no dictionary");
  korrekt3::SuggestionList list;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        korrekt3::SuggestWords(*engine, kWords[i++ % std::size(kWords)], list));
  }
}
BENCHMARK(BM_LaterSuggestion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
