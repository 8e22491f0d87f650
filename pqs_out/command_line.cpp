/*
 * Joins the arguments into one tail, splits that at its first FFh into print file and target, and
 * looks the target up among the port names. Without an FFh the result keeps its defaults, so valid
 * stays false.
 */
#include "pqs_out/command_line.h"

#include "pc/text_util.h"

namespace pqs {

std::string CommandTail(const std::vector<std::string>& args) {
  std::string tail;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += args[i];
  }
  return tail;
}

namespace {

std::string_view DropLeading(std::string_view text, std::string_view set) {
  size_t start = text.find_first_not_of(set);
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

}  // namespace

CommandLine ParseCommandLine(std::string_view tail) {
  using namespace std::literals;
  // Two passes, as the loader left blanks and tabs and then blanks and NULs.
  tail = DropLeading(tail, " \t"sv);
  // The sv suffix counts the NUL into the set; a plain C string would end before it.
  tail = DropLeading(tail, " \0"sv);

  CommandLine line;
  size_t mark = tail.find('\xFF');
  if (mark == std::string_view::npos) return line;
  line.print_file = std::string(tail.substr(0, mark));
  std::string_view target = tail.substr(mark + 1);
  size_t end = target.find_last_not_of(" \0"sv);
  target = end == std::string_view::npos ? std::string_view{} : target.substr(0, end + 1);
  // Must come before the device test: "lpt1: " has become "lpt1:" and now "lpt1", a port. A lone
  // ":" leaves no target.
  if (!target.empty() && target.back() == ':') target.remove_suffix(1);
  line.target = std::string(target);
  line.valid = !line.target.empty();
  line.device = IsDeviceName(line.target);
  return line;
}

bool IsDeviceName(std::string_view name) {
  const std::string upper = pc::AsciiUpper(name);
  for (std::string_view device : kDeviceNames) {
    if (upper == device) return true;
  }
  return false;
}

}  // namespace pqs
