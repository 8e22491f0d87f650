// The redirector copying a large print file to a file, run whole through
// the headless console, whose clock does not really wait: the figure is
// the copy alone, without the closing pause. bench/pqs_copy.sh times the
// real binary in a terminal against a plain copy of the same chunk size,
// and prints this figure beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pc/headless/headless.h"
#include "pqs_out/pqs_out.h"

namespace {

// PQS_BENCH_INPUT names the print file (default: 100 MB made here once).
std::string Input() {
  if (const char* given = std::getenv("PQS_BENCH_INPUT")) return given;
  static const std::string made = [] {
    std::string name = "/tmp/pqs_bench_input.prn";
    std::ofstream out(name, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
    for (int i = 0; i < 100; ++i) out << block;
    return name;
  }();
  return made;
}

void BM_PqsCopyToFile(benchmark::State& state) {
  std::string input = Input();
  std::string output = input + ".out";
  for (auto _ : state) {
    pc::HeadlessConsole console;
    console.SetFiles(&pc::DiskFiles());  // the whole run, on the real disk
    std::string args = input;
    args.append("\xFF").append(output);
    int code = pqs::PqsOutMain(console, pc::Settings{}, {args});
    if (code != 0) state.SkipWithError("the copy did not complete");
  }
  std::remove(output.c_str());
}
BENCHMARK(BM_PqsCopyToFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
