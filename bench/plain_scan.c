/* The limit for a word pass: the least a list command must do, as plain C.
 * Loads a word list (one word a line) into a table of 64-bit FNV-1a hashes,
 * then reads the text in 64 KiB reads, cuts it at letters (A-Z, a-z and
 * apostrophes inside a word), lowers and hashes each word in the same pass,
 * drops a final "'s" or "'", probes the table and prints the words it does
 * not hold, one a line. No line handling, no encoding, no suggestions: what
 * is left is reading, cutting and one probe a word.
 *
 *   cc -O2 -o plain_scan bench/plain_scan.c && kdict dump dict > words &&
 *   plain_scan words text.txt
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define TABLE_BITS 18 /* 262,144 slots for under 100,000 words */
#define TABLE_MASK ((1u << TABLE_BITS) - 1)
#define READ_SIZE 65536
#define LONGEST 100

static uint64_t table[1u << TABLE_BITS];

static int is_letter(unsigned char c) { return (unsigned char)((c | 0x20) - 'a') < 26; }

static void insert(uint64_t h) {
  uint32_t at = (uint32_t)h & TABLE_MASK;
  while (table[at] != 0 && table[at] != h) at = (at + 1) & TABLE_MASK;
  table[at] = h;
}

static int holds(uint64_t h) {
  for (uint32_t at = (uint32_t)h & TABLE_MASK; table[at] != 0; at = (at + 1) & TABLE_MASK) {
    if (table[at] == h) return 1;
  }
  return 0;
}

#define FNV_START 14695981039346656037ull
#define FNV_STEP(h, c) (((h) ^ (unsigned char)(c)) * 1099511628211ull)

static int load(const char* name) {
  FILE* f = fopen(name, "r");
  if (!f) return 0;
  char line[256];
  while (fgets(line, sizeof line, f)) {
    uint64_t h = FNV_START;
    for (char* p = line; *p && *p != '\n'; ++p) h = FNV_STEP(h, *p | (is_letter(*p) ? 0x20 : 0));
    insert(h | 1); /* 0 is an empty slot */
  }
  fclose(f);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3 || !load(argv[1])) {
    fprintf(stderr, "usage: plain_scan WORDLIST TEXT\n");
    return 2;
  }
  int fd = open(argv[2], O_RDONLY);
  if (fd < 0) return 2;
  static char buffer[READ_SIZE];
  char word[LONGEST + 2]; /* the word as written, to print it */
  size_t n = 0;
  uint64_t h = FNV_START, h_before_s = 0, h_before_q = 0;
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) return 2;
    for (ssize_t i = 0; i <= got; ++i) {
      unsigned char c = i < got ? (unsigned char)buffer[i] : 0;
      if (is_letter(c) || (c == '\'' && n > 0)) {
        if (n < LONGEST) word[n] = (char)c;
        ++n;
        h_before_s = h_before_q;
        h_before_q = h;
        h = FNV_STEP(h, c | (c == '\'' ? 0 : 0x20));
        continue;
      }
      if (i == got && got > 0) break; /* the word may go on in the next read */
      if (n > 1) {
        uint64_t key = h;
        if (n >= 3 && word[n - 2] == '\'' && (word[n - 1] | 0x20) == 's') key = h_before_s;
        else if (word[n - 1] == '\'') key = h_before_q;
        if (n > LONGEST || !holds(key | 1)) {
          word[n < LONGEST ? n : LONGEST] = '\n';
          fwrite(word, 1, (n < LONGEST ? n : LONGEST) + 1, stdout);
        }
      }
      n = 0;
      h = FNV_START;
    }
    if (got == 0) break;
  }
  return fflush(stdout) == 0 ? 0 : 2;
}
