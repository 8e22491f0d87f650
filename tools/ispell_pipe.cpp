#include "tools/ispell_pipe.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/dictionary/suggestions.h"
#include "korrekt3/dictionary/user_dictionary.h"
#include "korrekt3/run/encoding.h"
#include "korrekt3/run/line_reader.h"
#include "korrekt3/run/next_word.h"
#include "pc/escape.h"
#include "pc/folder_files.h"
#include "pc/system.h"
#include "pc/text.h"

namespace kdict {

namespace {

// A line on standard error; names and words in it come from outside.
void Say(std::FILE* err, const std::string& line) {
  std::fprintf(err, "kdict: %s\n", pc::Escaped(line).c_str());
}

// The form the clients parse: they look for "@(#) " and for the first
// version number, which must be the protocol's (3.1.12 or later), and take
// a speller that names no other as ispell itself.
const char kBanner[] = "@(#) International Ispell Version 3.1.20 (but really kdict 1.0)\n";

enum class Mode { Pipe, List, Version };

struct PipeOptions {
  Mode mode = Mode::Pipe;
  std::string dict = "dict";
  bool dict_given = false;
  std::string named_dict;  // -d NAME: used only when it names a set
  std::string user;        // empty: where korrekt3 finds its own
};

// Options of other spellers that take a value in the next argument.
bool TakesValue(const std::string& a) {
  return a == "-d" || a == "-p" || a == "-i" || a == "-T" || a == "-w" || a == "-W" || a == "-D" ||
         a == "--dict" || a == "--user";
}

PipeOptions ParseOptions(const std::vector<std::string>& args) {
  PipeOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-a") o.mode = Mode::Pipe;
    if (a == "-l") o.mode = Mode::List;
    if (a == "-v" || a == "-vv") o.mode = Mode::Version;
    if (!TakesValue(a) || i + 1 >= args.size()) continue;
    const std::string& value = args[++i];
    if (a == "--dict") {
      o.dict = value;
      o.dict_given = true;
    } else if (a == "--user") {
      o.user = value;
    } else if (a == "-d") {
      o.named_dict = value;
    }
  }
  return o;
}

bool Load(korrekt3::DictionaryEngine& engine, const PipeOptions& o, const pc::Settings& settings,
          pc::Files& files, std::FILE* err) {
  std::string dict = o.dict;
  // A client's dictionary name ("english", "en_US") is no set of ours;
  // the name of one is taken.
  if (!o.dict_given && !o.named_dict.empty() &&
      files.Exists(korrekt3::FindDictionaryBase(o.named_dict, settings, files) + ".D")) {
    dict = o.named_dict;
  }
  pc::HostSystem system(settings);
  engine.FileService = &files;
  const std::string base = korrekt3::FindDictionaryBase(dict, settings, files);
  const std::string user =
      o.user.empty() ? korrekt3::FindUserDictionary(settings, files).name : o.user;
  if (korrekt3::LoadDictionaryFiles(engine, base, user, system.LargestFreeBlock())) return true;
  Say(err, engine.ErrorText + " (" + korrekt3::DictionaryWhereabouts(dict, settings, files) + ")");
  return false;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) pc::AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

// Characters above U+00FF, which Latin-1 cannot hold, become "?".
std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const pc::Utf8Char c = pc::DecodeUtf8(text.data() + at, text.size() - at);
    if (c.length == 0) {
      out.push_back('?');
      ++at;
      continue;
    }
    out.push_back(c.code <= 0xFF ? static_cast<char>(c.code) : '?');
    at += c.length;
  }
  return out;
}

// One word of a line and what the dictionaries say about it.
struct Judged {
  size_t start = 0;   // bytes of the line before it
  size_t length = 0;  // its bytes
  size_t column = 0;  // characters of the line before it
  korrekt3::WordVerdict verdict = korrekt3::WordVerdict::Accepted;
  std::vector<std::string> suggestions;
};

class Speller {
 public:
  Speller(korrekt3::DictionaryEngine& engine, std::FILE* out, std::FILE* err)
      : engine_(engine), out_(out), err_(err) {}

  // The answer to one line read (its line end taken off); false when the
  // output cannot be written.
  bool Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) {
      const std::string_view rest = line.substr(1);
      switch (line.front()) {
        case '^': return Text(rest, 1);
        case '*':
        case '&': Add(rest); return true;
        case '@': Accept(rest); return true;
        case '#': Save(); return true;
        case '!': terse_ = true; return true;
        case '%': terse_ = false; return true;
        case '+':
        case '-':
        case '~': return true;
        case '$':
          if (rest.starts_with("$")) return true;
          break;
        default: break;
      }
    }
    return Text(line, 0);
  }

  // The words of the input the spell checker would stop at, as written.
  bool ListLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool latin1 = !pc::IsValidUtf8(line);
    const std::string text = latin1 ? Latin1ToUtf8(line) : std::string(line);
    for (const Judged& w : Judge(text, false)) {
      if (w.verdict != korrekt3::WordVerdict::Unrecognised) continue;
      const std::string_view written = std::string_view(text).substr(w.start, w.length);
      std::string answer = latin1 ? Utf8ToLatin1(written) : std::string(written);
      answer.push_back('\n');
      std::fwrite(answer.data(), 1, answer.size(), out_);
    }
    return !std::ferror(out_);
  }

 private:
  // Words of a line, in pieces the cutter can take: a long line is cut
  // after a character that separates words.
  std::vector<Judged> Judge(const std::string& text, bool with_suggestions) {
    std::vector<Judged> words;
    size_t from = 0;
    size_t column = 0;
    bool inside_run = false;
    while (from < text.size()) {
      auto length = static_cast<uint16_t>(std::min<size_t>(text.size() - from, kPiece));
      bool next_inside = false;
      if (from + length < text.size()) {
        length = korrekt3::LastWordBoundary(korrekt3::Encoding::Utf8, text.data() + from, length,
                                            next_inside);
      }
      korrekt3::ScanPosition scan;
      scan.inside_run = inside_run;
      korrekt3::FoundWord found;
      while (
          korrekt3::NextWord(korrekt3::Encoding::Utf8, text.data() + from, length, scan, found)) {
        Judged w;
        w.start = from + found.start;
        w.length = found.length;
        w.column = column + found.column;
        const std::string key(found.key, found.key_length);
        w.verdict = korrekt3::JudgeWord(engine_, suggestions_, key);
        if (w.verdict == korrekt3::WordVerdict::Failed) {
          Say(err_, engine_.ErrorText);
          engine_.ErrorText.clear();
        }
        if (with_suggestions && w.verdict == korrekt3::WordVerdict::Unrecognised) {
          // As kdict suggest gives them: fitted to the word's capitals and
          // written with its apostrophe.
          for (uint16_t i = 0; i < suggestions_.count && i < suggestions_.slots.size(); ++i) {
            std::string s(suggestions_.slots[i].data());
            korrekt3::FitReplacement(s, key);
            w.suggestions.push_back(
                korrekt3::EncodeText(korrekt3::Encoding::Utf8, s, found.apostrophe).value_or(s));
          }
        }
        words.push_back(std::move(w));
      }
      column += korrekt3::CountCharacters(korrekt3::Encoding::Utf8,
                                          std::string_view(text.data() + from, length));
      from += length;
      inside_run = next_inside;
    }
    return words;
  }

  bool Text(std::string_view line, size_t prefix) {
    const bool latin1 = !pc::IsValidUtf8(line);
    const std::string text = latin1 ? Latin1ToUtf8(line) : std::string(line);
    const std::vector<Judged> words = Judge(text, true);
    std::string answer;
    for (size_t i = 0; i < words.size();) {
      // Words joined by single hyphens ("re-enter"): one "-" when all are
      // found.
      size_t end = i + 1;
      bool all_found = words[i].verdict != korrekt3::WordVerdict::Unrecognised;
      while (end < words.size() &&
             words[end].start == words[end - 1].start + words[end - 1].length + 1 &&
             text[words[end].start - 1] == '-') {
        all_found = all_found && words[end].verdict != korrekt3::WordVerdict::Unrecognised;
        ++end;
      }
      if (end - i > 1 && all_found) {
        if (!terse_) answer += "-\n";
        i = end;
        continue;
      }
      for (; i < end; ++i) {
        const Judged& w = words[i];
        const std::string written(text, w.start, w.length);
        const std::string offset = std::to_string(w.column + prefix);
        if (w.verdict != korrekt3::WordVerdict::Unrecognised) {
          if (!terse_) answer += "*\n";
        } else if (w.suggestions.empty()) {
          answer.append("# ").append(written).append(" ").append(offset).append("\n");
        } else {
          const std::string count = std::to_string(w.suggestions.size());
          answer.append("& ").append(written).append(" ").append(count);
          answer.append(" ").append(offset).append(":");
          for (size_t s = 0; s < w.suggestions.size(); ++s) {
            answer.append(s == 0 ? " " : ", ").append(w.suggestions[s]);
          }
          answer += "\n";
        }
      }
    }
    answer += "\n";
    if (latin1) answer = Utf8ToLatin1(answer);
    std::fwrite(answer.data(), 1, answer.size(), out_);
    return std::fflush(out_) == 0 && !std::ferror(out_);
  }

  // The lookup form of the one word a command names; empty when it names
  // none.
  static std::string LookupOf(std::string_view given) {
    const std::string text = pc::IsValidUtf8(given) ? std::string(given) : Latin1ToUtf8(given);
    korrekt3::ScanPosition scan;
    korrekt3::FoundWord found;
    const auto length = static_cast<uint16_t>(std::min<size_t>(text.size(), kPiece));
    if (!korrekt3::NextWord(korrekt3::Encoding::Utf8, text.data(), length, scan, found)) return {};
    return korrekt3::MakeLookupWord(std::string_view(found.key, found.key_length));
  }

  void Add(std::string_view given) {
    const std::string lookup = LookupOf(given);
    if (!lookup.empty()) korrekt3::AddToUserDictionary(engine_, lookup);
  }

  void Accept(std::string_view given) {
    const std::string lookup = LookupOf(given);
    if (!lookup.empty()) {
      korrekt3::RememberDecision(engine_, lookup, korrekt3::DecisionKind::Ignore, "");
    }
  }

  void Save() {
    if (!korrekt3::WriteUserDictionary(engine_)) {
      Say(err_, engine_.ErrorText);
      // The file and why, once a save; the words are tried again at the next.
      for (const std::string& line : korrekt3::UnstoredNotes(engine_)) Say(err_, line);
      engine_.user.unstored.clear();
    }
  }

  // Below the cutter's largest piece, in bytes.
  static constexpr size_t kPiece = korrekt3::kLineBytes;

  korrekt3::DictionaryEngine& engine_;
  korrekt3::SuggestionList suggestions_;
  std::FILE* out_;
  std::FILE* err_;
  bool terse_ = false;
};

bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::fgetc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  return c != EOF || !line.empty();
}

}  // namespace

bool IsPipeCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0].size() < 2 || args[0][0] != '-' || args[0] == "--help" ||
      args[0] == "--version") {
    return false;
  }
  return std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "-a" || a == "-l" || a == "-v" || a == "-vv";
  });
}

int PipeMain(const std::vector<std::string>& args, const pc::Settings& settings, pc::Files& files,
             std::FILE* in, std::FILE* out, std::FILE* err) {
  const PipeOptions o = ParseOptions(args);
  if (o.mode == Mode::Version) {
    std::fputs(kBanner, out);
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 2;
  }
  korrekt3::DictionaryEngine engine;
  if (!Load(engine, o, settings, files, err)) return 2;
  Speller speller(engine, out, err);
  if (o.mode == Mode::Pipe) {
    std::fputs(kBanner, out);
    if (std::fflush(out) != 0) return 2;
  }
  std::string line;
  while (ReadLine(in, line)) {
    const bool written = o.mode == Mode::Pipe ? speller.Line(line) : speller.ListLine(line);
    if (!written) {
      std::fprintf(err, "kdict: error writing the output\n");
      return 2;
    }
  }
  if (std::fflush(out) != 0) {
    std::fprintf(err, "kdict: error writing the output\n");
    return 2;
  }
  return 0;
}

}  // namespace kdict
