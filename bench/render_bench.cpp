// Bytes sent to the terminal for a progress bar rewritten a million times,
// of which a hundred change what the screen shows: the diffing renderer
// against writing every update out.
#include <benchmark/benchmark.h>

#include <string>

#include "pc/screen.h"
#include "pc/terminal/cp437.h"
#include "pc/terminal/renderer.h"

namespace {

constexpr int kUpdates = 1000000;
constexpr int kBarWidth = 50;
constexpr uint8_t kBarAttr = 0x1E;

// The bar at update i: filled up to the percentage reached, 0 to 99.
std::string Bar(int i) {
  int percent = static_cast<int>(static_cast<long long>(i) * 100 / kUpdates);
  int filled = percent * kBarWidth / 100;
  return std::string(static_cast<size_t>(filled), '\xDB') +
         std::string(static_cast<size_t>(kBarWidth - filled), '\xB0') + " " +
         std::to_string(percent) + "%  ";
}

void BM_DiffRendererProgress(benchmark::State& state) {
  double bytes = 0;
  for (auto _ : state) {
    pc::Screen screen;
    pc::term::Renderer renderer;
    bytes = static_cast<double>(renderer.Frame(screen, 80, 25).size());
    for (int i = 0; i < kUpdates; ++i) {
      screen.PutText(12, 17, Bar(i), kBarAttr);
      bytes += static_cast<double>(renderer.Frame(screen, 80, 25).size());
    }
  }
  state.counters["bytes"] = bytes;
  state.counters["bytes_per_update"] = bytes / kUpdates;
}
BENCHMARK(BM_DiffRendererProgress)->Unit(benchmark::kMillisecond);

// What a renderer without a shadow buffer sends: every update positioned,
// coloured and written out whole.
void BM_NaiveWriteEveryUpdate(benchmark::State& state) {
  double bytes = 0;
  std::string sgr = pc::term::AttributeSgr(kBarAttr, true, false);
  for (auto _ : state) {
    bytes = 0;
    std::string out;
    for (int i = 0; i < kUpdates; ++i) {
      out = "\x1b[18;13H" + sgr;
      for (char c : Bar(i)) pc::term::AppendCp437Utf8(out, static_cast<uint8_t>(c));
      bytes += static_cast<double>(out.size());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["bytes"] = bytes;
  state.counters["bytes_per_update"] = bytes / kUpdates;
}
BENCHMARK(BM_NaiveWriteEveryUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
