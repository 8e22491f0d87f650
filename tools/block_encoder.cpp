#include "tools/block_encoder.h"

#include <algorithm>

namespace kdict {

namespace {

constexpr uint8_t kGroupStart = 0xFF;
constexpr uint8_t kWordEnd = 0xFE;
constexpr uint8_t kApostrophe = 27;
constexpr uint8_t kLastFirstHalf = 13;  // m

uint8_t Plain(uint8_t code) { return code; }
uint8_t Branch(int level, uint8_t code) { return static_cast<uint8_t>(28 * level + code); }
uint8_t Final(uint8_t code) { return static_cast<uint8_t>(0xE0 + code); }

using Words = std::vector<std::vector<uint8_t>>;

// A trie node: the sorted words [lo, hi) that share their first `depth`
// codes. A node is a word when its first word is exactly that long.
struct Node {
  size_t lo = 0;
  size_t hi = 0;
  size_t depth = 0;
  size_t Size() const { return hi - lo; }
};

class Encoder {
 public:
  Encoder(const Words& words, const std::vector<size_t>& ranks, const EncoderOptions& options,
          EncodedBlock& out)
      : words_(words), ranks_(ranks), options_(options), out_(out) {}

  bool IsWord(const Node& n) const { return words_[n.lo].size() == n.depth; }
  uint8_t CodeOf(const Node& n) const { return words_[n.lo][n.depth - 1]; }

  std::vector<Node> Children(const Node& n) const {
    std::vector<Node> children;
    size_t i = n.lo + (IsWord(n) ? 1 : 0);
    while (i < n.hi) {
      const uint8_t code = words_[i][n.depth];
      size_t j = i + 1;
      while (j < n.hi && words_[j][n.depth] == code) ++j;
      children.push_back({i, j, n.depth + 1});
      i = j;
    }
    // The third character's order is the lookup's; below it any order serves.
    if (options_.commonFirst && n.depth >= 1) {
      std::stable_sort(children.begin(), children.end(), [&](const Node& a, const Node& b) {
        return LowestRank(a) < LowestRank(b);
      });
    }
    return children;
  }

  size_t LowestRank(const Node& n) const {
    return *std::min_element(ranks_.begin() + static_cast<long>(n.lo),
                             ranks_.begin() + static_cast<long>(n.hi));
  }

  // The groups of one subtree, cut where it holds more than groupWords.
  void EmitSubtree(const Node& n) {
    const std::vector<Node> children = Children(n);
    if (n.Size() <= options_.groupWords || children.empty()) {
      EmitGroup(n, children, true);
      return;
    }
    std::vector<Node> pack;
    bool withSelf = IsWord(n);
    size_t packWords = withSelf ? 1 : 0;
    auto flush = [&] {
      if (!pack.empty() || withSelf) EmitGroup(n, pack, withSelf);
      pack.clear();
      withSelf = false;
      packWords = 0;
    };
    for (const Node& child : children) {
      if (child.Size() > options_.groupWords) {
        flush();
        EmitSubtree(child);
        continue;
      }
      if (packWords > 0 && packWords + child.Size() > options_.groupWords) flush();
      pack.push_back(child);
      packWords += child.Size();
    }
    flush();
  }

 private:
  // Levels that writing these continuations of a node takes.
  int NeedSet(const std::vector<Node>& set, bool wordEnded) const {
    if (set.empty()) return 0;
    if (set.size() == 1) {
      const Node& c = set.front();
      if (IsWord(c)) return NeedSet(Children(c), true);
      return (wordEnded ? 1 : 0) + NeedSet(Children(c), false);
    }
    int deepest = 0;
    for (const Node& c : set) deepest = std::max(deepest, NeedSet(Children(c), IsWord(c)));
    return 1 + deepest;
  }

  void EmitGroup(const Node& n, const std::vector<Node>& children, bool withSelf) {
    const bool selfWord = withSelf && IsWord(n);
    if (NeedSet(children, selfWord) > kMaxLevel) {
      // Too deep for one group: the node's word alone, then each child's
      // subtree in groups of its own (a leaf needs no level, so this ends).
      if (selfWord) EmitGroup(n, {}, true);
      for (const Node& child : children) EmitGroup(child, Children(child), true);
      return;
    }
    out_.bytes.push_back(kGroupStart);
    ++out_.groups;
    const std::vector<uint8_t>& path = words_[n.lo];
    for (size_t i = 0; i + 1 < n.depth; ++i) out_.bytes.push_back(Plain(path[i]));
    if (selfWord) {
      PutFinal(CodeOf(n), false, 0);
    } else {
      out_.bytes.push_back(Plain(CodeOf(n)));
    }
    WriteSet(children, 0, selfWord);
  }

  // Writes the continuations of a node whose letters are in the reader's
  // buffer; level is the reader's level, wordEnded its flag.
  void WriteSet(const std::vector<Node>& set, int level, bool wordEnded) {
    if (set.empty()) return;
    if (set.size() == 1) {
      const Node& c = set.front();
      if (IsWord(c)) {
        PutFinal(CodeOf(c), wordEnded, level);
        WriteSet(Children(c), level, true);
      } else if (!wordEnded) {
        out_.bytes.push_back(Plain(CodeOf(c)));
        WriteSet(Children(c), level, false);
      } else {
        // A plain letter here would start a new word.
        out_.bytes.push_back(Branch(level + 1, CodeOf(c)));
        WriteSet(Children(c), level + 1, false);
      }
      return;
    }
    const int branch = level + 1;
    for (const Node& c : set) {
      out_.bytes.push_back(Branch(branch, CodeOf(c)));
      if (IsWord(c)) {
        out_.bytes.push_back(kWordEnd);
        ++out_.words;
      }
      WriteSet(Children(c), branch, IsWord(c));
    }
  }

  void PutFinal(uint8_t code, bool wordEnded, int level) {
    out_.bytes.push_back(Final(code));
    ++out_.words;
    lastFinalAt_ = out_.bytes.size() - 1;
    lastFinalWordEnded_ = wordEnded;
    lastFinalLevel_ = level;
  }

 public:
  // The end of the block completes the word in the buffer, so the last
  // word needs no end of its own; leaving it out also keeps the reader
  // from yielding that word twice.
  void TrimEnd() {
    std::vector<uint8_t>& b = out_.bytes;
    if (b.empty()) return;
    if (b.back() == kWordEnd) {
      b.pop_back();
      return;
    }
    if (b.size() - 1 != lastFinalAt_) return;
    const uint8_t code = static_cast<uint8_t>(b.back() - 0xE0);
    if (!lastFinalWordEnded_) {
      b.back() = Plain(code);
    } else if (lastFinalLevel_ < kMaxLevel) {
      b.back() = Branch(lastFinalLevel_ + 1, code);
    }
  }

 private:
  const Words& words_;
  const std::vector<size_t>& ranks_;
  const EncoderOptions& options_;
  EncodedBlock& out_;
  size_t lastFinalAt_ = static_cast<size_t>(-1);
  bool lastFinalWordEnded_ = false;
  int lastFinalLevel_ = 0;
};

}  // namespace

EncodedBlock EncodeBlock(const std::vector<std::vector<uint8_t>>& suffixes,
                         const EncoderOptions& options, const std::vector<size_t>& ranks) {
  // The words in letter order, each with its rank (the lowest of its copies).
  std::vector<size_t> order(suffixes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto rankOf = [&](size_t i) { return i < ranks.size() ? ranks[i] : i; };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return suffixes[a] != suffixes[b] ? suffixes[a] < suffixes[b] : rankOf(a) < rankOf(b);
  });
  Words words;
  std::vector<size_t> wordRanks;
  for (size_t i : order) {
    if (!words.empty() && words.back() == suffixes[i]) continue;
    words.push_back(suffixes[i]);
    wordRanks.push_back(rankOf(i));
  }

  EncodedBlock block;
  Encoder encoder(words, wordRanks, options, block);
  // The halves by the third character.
  std::vector<Node> firstHalf;
  std::vector<Node> secondHalf;
  Node apostrophe;
  bool haveApostrophe = false;
  size_t i = 0;
  while (i < words.size()) {
    const uint8_t code = words[i][0];
    size_t j = i + 1;
    while (j < words.size() && words[j][0] == code) ++j;
    const Node n{i, j, 1};
    if (code == kApostrophe) {
      apostrophe = n;
      haveApostrophe = true;
    } else if (code <= kLastFirstHalf) {
      firstHalf.push_back(n);
    } else {
      secondHalf.push_back(n);
    }
    i = j;
  }
  for (const Node& n : firstHalf) encoder.EmitSubtree(n);
  // Few words have an apostrophe third; the exact search for them reads the
  // whole block anyway, so they go where no other search has to pass them.
  if (haveApostrophe) encoder.EmitSubtree(apostrophe);
  size_t breakOffset = block.bytes.size();
  for (const Node& n : secondHalf) encoder.EmitSubtree(n);
  encoder.TrimEnd();
  if (secondHalf.empty()) breakOffset = block.bytes.size();
  block.breakOffset = breakOffset;
  return block;
}

}  // namespace kdict
