// The redirector's command tail: whatever the bytes, the print file is the
// text before the first FFh byte, the target what follows without its
// trailing blanks and NULs and then one ":", and a device only by its name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "pqs_out/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The arguments as a shell would hand them over: split at blanks.
  std::vector<std::string> args;
  std::string word;
  for (char c : bytes) {
    if (c == ' ') {
      if (!word.empty()) args.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) args.push_back(word);
  const std::string tail = pqs::CommandTail(args);

  for (std::string_view in : {bytes, std::string_view(tail)}) {
    pqs::CommandLine line = pqs::ParseCommandLine(in);
    const bool marked = in.find('\xFF') != std::string_view::npos;
    if (line.valid && !marked) fuzz::Fail("valid without an FFh byte");
    if (line.valid == line.target.empty()) fuzz::Fail("valid must mean a target");
    if (line.print_file.find('\xFF') != std::string::npos) fuzz::Fail("FFh in the print file");
    if (in.find(line.print_file + '\xFF') == std::string_view::npos && marked) {
      fuzz::Fail("print file is not the text before the mark");
    }
    if (!line.target.empty()) {
      if (in.find(line.target) == std::string_view::npos) fuzz::Fail("target not from the line");
    }
    if (line.device != pqs::IsDeviceName(line.target)) fuzz::Fail("device flag");
    if (line.device && line.target.size() > 4) fuzz::Fail("a device name too long");
  }
  return 0;
}
