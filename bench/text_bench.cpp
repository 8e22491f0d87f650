// What deciding a document's encoding and showing it cost: the UTF-8 check
// over a plain ASCII letter, over the same letter in UTF-8 with typographic
// quotes and accents, and over a DOS letter in CP437 (where the check stops
// at the first high byte); the cells of a UTF-8 line; folding its letters.
#include <benchmark/benchmark.h>

#include <string>

#include "pc/text.h"

namespace {

constexpr size_t kDocumentBytes = 1 << 20;

std::string Repeat(const std::string& line) {
  std::string text;
  while (text.size() < kDocumentBytes) text += line;
  return text;
}

const std::string& AsciiLetter() {
  static const std::string text =
      Repeat("Dear Senator, we don't know whether the committee will meet on the 4th.\r\n");
  return text;
}

const std::string& Utf8Letter() {
  static const std::string text = Repeat(
      "Dear Senator, we don\xe2\x80\x99t know whether the caf\xc3\xa9 \xe2\x80\x9c"
      "na\xc3\xafve\xe2\x80\x9d r\xc3\xa9sum\xc3\xa9 \xe2\x80\x94 M\xc3\xbcller\xe2\x80\xa6\r\n");
  return text;
}

const std::string& Cp437Letter() {
  static const std::string text = Repeat("Sehr geehrte Frau M\x81ller, das Caf\x82 ist zu.\r\n");
  return text;
}

void CheckUtf8(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(pc::IsValidUtf8(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void BM_IsValidUtf8Ascii(benchmark::State& state) { CheckUtf8(state, AsciiLetter()); }
void BM_IsValidUtf8Utf8(benchmark::State& state) { CheckUtf8(state, Utf8Letter()); }
void BM_IsValidUtf8Cp437(benchmark::State& state) { CheckUtf8(state, Cp437Letter()); }
BENCHMARK(BM_IsValidUtf8Ascii);
BENCHMARK(BM_IsValidUtf8Utf8);
BENCHMARK(BM_IsValidUtf8Cp437);

void BM_Utf8ToCells(benchmark::State& state) {
  const std::string& text = Utf8Letter();
  for (auto _ : state) benchmark::DoNotOptimize(pc::Utf8ToCells(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToCells);

void BM_DecodeAndFold(benchmark::State& state) {
  const std::string& text = Utf8Letter();
  for (auto _ : state) {
    size_t letters = 0;
    for (size_t i = 0; i < text.size();) {
      pc::Utf8Char c = pc::DecodeUtf8(text.data() + i, text.size() - i);
      i += c.length ? c.length : 1;
      if (pc::IsLetter(c.code)) letters += pc::FoldLetter(c.code).size();
    }
    benchmark::DoNotOptimize(letters);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeAndFold);

}  // namespace

BENCHMARK_MAIN();
