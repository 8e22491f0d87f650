// The line rules and the word cutter, on small byte strings.
#include "korrekt3/run/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "korrekt3/run/next_word.h"

namespace korrekt3 {
namespace {

// Every line the reader gives for the bytes, then "<end>" or "<error>".
std::vector<std::string> ReadAll(const std::string& bytes) {
  char path[] = "/tmp/k3-lines-XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  pc::File file = pc::DiskFiles().Open(path, pc::Access::Read);
  EXPECT_TRUE(file.IsOpen());
  LineReader reader(file);
  std::vector<std::string> out;
  char line[kLineBufferSize];
  for (;;) {
    uint16_t length = 999;
    LineResult r = reader.ReadLine(line, length);
    if (r == LineResult::End) {
      out.push_back("<end>");
      break;
    }
    if (r == LineResult::Error) {
      out.push_back("<error>");
      break;
    }
    EXPECT_EQ(line[length], 0);
    out.emplace_back(line, length);
  }
  unlink(path);
  return out;
}

TEST(LineReader, LineRules) {
  const std::string k241(241, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {"<end>"}},
      {"one\r\ntwo\r\n", {"one", "two", "<end>"}},
      {"one\ntwo\n", {"one", "two", "<end>"}},
      {"a\rb\r\n\r", {"ab", "<end>"}},
      {"last", {"last", "<end>"}},
      {"\n\n", {"", "", "<end>"}},
      {"one\n\x1A" "after\n", {"one", "<end>"}},
      {"in\x1Aside\n", {"in", "side", "<end>"}},
      {"\x1A", {"<end>"}},
      {k241 + "\r\n", {k241, "", "<end>"}},
      {k241 + "yz\n", {k241, "yz", "<end>"}},
      {k241, {k241, "<end>"}},
      {std::string("n\0l\n", 4), {std::string("n\0l", 3), "<end>"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(LineReader, LongInputAcrossManyBuffers) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  auto lines = ReadAll(bytes);
  ASSERT_EQ(lines.size(), 5001u);
  EXPECT_EQ(lines[4321], "line 4321");
  EXPECT_EQ(lines.back(), "<end>");
}

TEST(LineReader, ReadFailureIsAnErrorAndStaysOne) {
  pc::File file = pc::DiskFiles().Open("/proc/self/mem", pc::Access::Read);
  ASSERT_TRUE(file.IsOpen());  // reading offset 0 fails
  LineReader reader(file);
  char line[kLineBufferSize];
  uint16_t length = 0;
  EXPECT_EQ(reader.ReadLine(line, length), LineResult::Error);
  EXPECT_EQ(reader.ReadLine(line, length), LineResult::Error);
}

// Every word of the line as "start:word".
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  uint16_t scan = 0, start = 0;
  char word[kWordBufferSize + 8];
  for (char& c : word) c = '#';
  auto n = static_cast<uint16_t>(text.size());
  while (uint16_t len = NextWord(text.data(), n, scan, start, word)) {
    EXPECT_EQ(word[len], 0);
    EXPECT_EQ(scan, start + len);
    out.push_back(std::to_string(start) + ":" + std::string(word, len));
  }
  for (size_t i = kWordBufferSize; i < sizeof word; ++i) EXPECT_EQ(word[i], '#');
  return out;
}

TEST(NextWord, CutsWordsAsTheCheckerSeesThem) {
  const std::string k32(32, 'a'), k33(33, 'b');
  struct Case {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {" 12 -- ", {}},
      {"don't 'tis dogs'", {"0:don't", "7:tis", "11:dogs'"}},
      {"e-mail A4 re-enter", {"0:e", "2:mail", "7:A", "10:re", "13:enter"}},
      {"caf\xE9 na\xEFve", {"0:caf", "5:na", "8:ve"}},
      {"''a''", {"2:a''"}},
      {"x " + k32 + " y", {"0:x", "2:" + k32, "35:y"}},
      {"x " + k33 + " y", {"0:x", "36:y"}},
      {k32 + "'", {}},
      {"Mixed CASE", {"0:Mixed", "6:CASE"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(c.line), c.words) << c.line;
}

TEST(NextWord, StopsAtTheGivenLength) {
  const char line[] = "one two";
  uint16_t scan = 0, start = 0;
  char word[kWordBufferSize];
  EXPECT_EQ(NextWord(line, 5, scan, start, word), 3);
  EXPECT_EQ(NextWord(line, 5, scan, start, word), 1);
  EXPECT_STREQ(word, "t");
  EXPECT_EQ(NextWord(line, 5, scan, start, word), 0);
}

}  // namespace
}  // namespace korrekt3
