// Encoding the words of one main-dictionary cell as a block.
//
// The words of a cell share their first two characters; a block stores the
// rest of each word as letter codes (a = 1 .. z = 26, apostrophe = 27) in the
// byte kinds the reader knows (korrekt3/dictionary/block_reader.h): plain
// letters, branch letters of levels 1 to 7, final letters, word ends and
// group starts.
//
// The encoder writes the cell's words as a trie in depth-first order:
//   - a group is the subtree of one trie node: a group start, the node's
//     path in plain letters (the last one final when the node is a word),
//     then the subtree below it;
//   - a node with several continuations gives each one a branch letter of
//     a fresh level, so the reader returns to the node's length between
//     them; a lone continuation is a plain letter (a branch letter of a
//     fresh level right after a word ended, since a plain letter would
//     start a new word there);
//   - a letter that ends a word and has nothing below it is a final letter.
// Subtrees of more than `group_words` words are cut into several groups, so
// an exact search that is ruled out by a group's plain letters skips more;
// a subtree that would need more than seven nested levels is cut too.
//
// Below the third character the order is free: continuations go commonest
// first, so that exact searches for common words end sooner.
//
// What a lookup relies on holds by construction: groups are in order of
// the third character (apostrophe last in the first half), words whose
// third character is a to m come before the break offset and n to z after
// it, the break offset and the block's first byte are group starts, and in
// a group the letters read before the first branch letter are a prefix of
// all its words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kdict {

inline constexpr int kMaxLevel = 7;
// Codes a word may have in a block: 27 characters less the cell's two.
inline constexpr size_t kMaxWordCodes = 25;

struct EncoderOptions {
  // A subtree with more words than this is cut into groups of its children.
  size_t group_words = 16;
  // Below the third character, continuations are written commonest first
  // (by the lowest rank in each), so exact searches for common words stop
  // sooner; otherwise in letter order.
  bool common_first = true;
};

struct EncodedBlock {
  std::vector<uint8_t> bytes;
  size_t break_offset = 0;  // start of the second half; bytes.size() when it is empty
  size_t words = 0;
  size_t groups = 0;
};

// suffixes: the codes of each word from its third character on (1 to 25
// codes of 1..27 each), in any order; duplicates count once. ranks, when
// given, holds one number a word, lower for commoner words. An empty list
// gives an empty block. The block may exceed what the loader accepts; the
// caller checks its size.
EncodedBlock EncodeBlock(const std::vector<std::vector<uint8_t>>& suffixes,
                         const EncoderOptions& options = {}, const std::vector<size_t>& ranks = {});

}  // namespace kdict
