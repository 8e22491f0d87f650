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
    if (options_.common_first && n.depth >= 1) {
      std::stable_sort(children.begin(), children.end(),
                       [&](const Node& a, const Node& b) { return LowestRank(a) < LowestRank(b); });
    }
    return children;
  }

  size_t LowestRank(const Node& n) const {
    return *std::min_element(ranks_.begin() + static_cast<long>(n.lo),
                             ranks_.begin() + static_cast<long>(n.hi));
  }

  // The groups of one subtree, cut where it holds more than group_words.
  void EmitSubtree(const Node& n) {
    const std::vector<Node> children = Children(n);
    if (n.Size() <= options_.group_words || children.empty()) {
      EmitGroup(n, children, true);
      return;
    }
    std::vector<Node> pack;
    bool with_self = IsWord(n);
    size_t pack_words = with_self ? 1 : 0;
    auto flush = [&] {
      if (!pack.empty() || with_self) EmitGroup(n, pack, with_self);
      pack.clear();
      with_self = false;
      pack_words = 0;
    };
    for (const Node& child : children) {
      if (child.Size() > options_.group_words) {
        flush();
        EmitSubtree(child);
        continue;
      }
      if (pack_words > 0 && pack_words + child.Size() > options_.group_words) flush();
      pack.push_back(child);
      pack_words += child.Size();
    }
    flush();
  }

 private:
  // Levels that writing these continuations of a node takes.
  int NeedSet(const std::vector<Node>& set, bool word_ended) const {
    if (set.empty()) return 0;
    if (set.size() == 1) {
      const Node& c = set.front();
      if (IsWord(c)) return NeedSet(Children(c), true);
      return (word_ended ? 1 : 0) + NeedSet(Children(c), false);
    }
    int deepest = 0;
    for (const Node& c : set) deepest = std::max(deepest, NeedSet(Children(c), IsWord(c)));
    return 1 + deepest;
  }

  void EmitGroup(const Node& n, const std::vector<Node>& children, bool with_self) {
    const bool self_word = with_self && IsWord(n);
    if (NeedSet(children, self_word) > kMaxLevel) {
      // Too deep for one group: the node's word alone, then each child's
      // subtree in groups of its own (a leaf needs no level, so this ends).
      if (self_word) EmitGroup(n, {}, true);
      for (const Node& child : children) EmitGroup(child, Children(child), true);
      return;
    }
    out_.bytes.push_back(kGroupStart);
    ++out_.groups;
    const std::vector<uint8_t>& path = words_[n.lo];
    for (size_t i = 0; i + 1 < n.depth; ++i) out_.bytes.push_back(Plain(path[i]));
    if (self_word) {
      PutFinal(CodeOf(n), false, 0);
    } else {
      out_.bytes.push_back(Plain(CodeOf(n)));
    }
    WriteSet(children, 0, self_word);
  }

  // Writes the continuations of a node whose letters are in the reader's
  // buffer; level is the reader's level, word_ended its flag.
  void WriteSet(const std::vector<Node>& set, int level, bool word_ended) {
    if (set.empty()) return;
    if (set.size() == 1) {
      const Node& c = set.front();
      if (IsWord(c)) {
        PutFinal(CodeOf(c), word_ended, level);
        WriteSet(Children(c), level, true);
      } else if (!word_ended) {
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

  void PutFinal(uint8_t code, bool word_ended, int level) {
    out_.bytes.push_back(Final(code));
    ++out_.words;
    last_final_at_ = out_.bytes.size() - 1;
    last_final_word_ended_ = word_ended;
    last_final_level_ = level;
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
    if (b.size() - 1 != last_final_at_) return;
    const uint8_t code = static_cast<uint8_t>(b.back() - 0xE0);
    if (!last_final_word_ended_) {
      b.back() = Plain(code);
    } else if (last_final_level_ < kMaxLevel) {
      b.back() = Branch(last_final_level_ + 1, code);
    }
  }

 private:
  const Words& words_;
  const std::vector<size_t>& ranks_;
  const EncoderOptions& options_;
  EncodedBlock& out_;
  size_t last_final_at_ = static_cast<size_t>(-1);
  bool last_final_word_ended_ = false;
  int last_final_level_ = 0;
};

}  // namespace

EncodedBlock EncodeBlock(const std::vector<std::vector<uint8_t>>& suffixes,
                         const EncoderOptions& options, const std::vector<size_t>& ranks) {
  // The words in letter order, each with its rank (the lowest of its copies).
  std::vector<size_t> order(suffixes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto rank_of = [&](size_t i) { return i < ranks.size() ? ranks[i] : i; };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return suffixes[a] != suffixes[b] ? suffixes[a] < suffixes[b] : rank_of(a) < rank_of(b);
  });
  Words words;
  std::vector<size_t> word_ranks;
  for (size_t i : order) {
    if (!words.empty() && words.back() == suffixes[i]) continue;
    words.push_back(suffixes[i]);
    word_ranks.push_back(rank_of(i));
  }

  EncodedBlock block;
  Encoder encoder(words, word_ranks, options, block);
  // The halves by the third character.
  std::vector<Node> first_half;
  std::vector<Node> second_half;
  Node apostrophe;
  bool have_apostrophe = false;
  size_t i = 0;
  while (i < words.size()) {
    const uint8_t code = words[i][0];
    size_t j = i + 1;
    while (j < words.size() && words[j][0] == code) ++j;
    const Node n{i, j, 1};
    if (code == kApostrophe) {
      apostrophe = n;
      have_apostrophe = true;
    } else if (code <= kLastFirstHalf) {
      first_half.push_back(n);
    } else {
      second_half.push_back(n);
    }
    i = j;
  }
  for (const Node& n : first_half) encoder.EmitSubtree(n);
  // Few words have an apostrophe third; the exact search for them reads the
  // whole block anyway, so they go where no other search has to pass them.
  if (have_apostrophe) encoder.EmitSubtree(apostrophe);
  size_t break_offset = block.bytes.size();
  for (const Node& n : second_half) encoder.EmitSubtree(n);
  encoder.TrimEnd();
  if (second_half.empty()) break_offset = block.bytes.size();
  block.break_offset = break_offset;
  return block;
}

}  // namespace kdict
