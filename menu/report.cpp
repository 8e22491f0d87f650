/*
 * Turns the machine's memory and drive figures into nine lines of text and draws them in a box.
 * BuildReportLines does the asking and wording without touching the screen, and ShowSystemReport
 * places the result, so an array index fixes the screen row. A figure the system does not supply
 * gives a "You have no" line for EMS and XMS, and an empty line for a drive.
 */
#include "menu/report.h"

#include <string_view>

namespace menu {

namespace {

constexpr int kReportColumn = 5;
// A line stops at the screen's right edge so that nothing runs onto the
// next row.
constexpr size_t kReportWidth = 80 - kReportColumn + 1;

// Puts a comma wherever the count of digits still to come is a multiple of three: 1234567 gets one
// before the 2 and one before the 5, giving 1,234,567. The i > 0 test keeps 123456 from starting
// with a comma.
std::string GroupDigits(uint64_t magnitude) {
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string FormatCount(uint64_t value) { return GroupDigits(value); }

std::string FormatCount(int64_t value) {
  if (value >= 0) return GroupDigits(static_cast<uint64_t>(value));
  // Negate in unsigned arithmetic so the most negative value survives.
  return "-" + GroupDigits(0 - static_cast<uint64_t>(value));
}

std::string DriveLine(char letter, const pc::DriveFigures& drive) {
  struct Unit {
    const char* name;
    int shift;  // the unit is 2^shift bytes
  };
  static constexpr Unit kUnits[] = {{"bytes", 0}, {"KB", 10}, {"MB", 20}, {"GB", 30}, {"TB", 40}};
  const std::string tail = std::string(" on your '") + letter + "' drive.";
  std::string line;
  for (const Unit& unit : kUnits) {
    line = "You have ";
    line.append(FormatCount(drive.free_bytes >> unit.shift)).append(" ").append(unit.name);
    line.append(" available of ").append(FormatCount(drive.total_bytes >> unit.shift));
    // The total carries the unit too once it is not bytes.
    if (unit.shift != 0) line.append(" ").append(unit.name);
    line.append(tail);
    // The fixed words take 48 columns in any unit, leaving 24 for both figures. With 1 GB free of
    // 4 GB, the byte figures need 13 each, so the line is 74 long and the loop moves on; 1,048,576
    // KB and 4,194,304 KB give 66 and stop it.
    if (line.size() <= kDriveLineWidth) break;
  }
  return line;
}

std::optional<pc::DriveFigures> DriveSpace(pc::System& system, char letter) {
  return system.DriveSpace(letter);
}

std::optional<pc::EmsFigures> EmsInfo(pc::System& system) { return system.Ems(); }

std::optional<uint64_t> XmsFreeBytes(pc::System& system) { return system.XmsFreeBytes(); }

int64_t DosFreeBytes(pc::System& system) { return system.LargestFreeBlock(); }

ReportLines BuildReportLines(pc::System& system, const char* adapter) {
  ReportLines lines;
  lines[0] = "You have " + FormatCount(DosFreeBytes(system)) +
             " bytes of DOS RAM available. Adaptor is " + adapter + ".";

  static constexpr char kDrives[] = {'C', 'D', 'E', 'F'};
  for (size_t i = 0; i < 4; ++i) {
    if (std::optional<pc::DriveFigures> drive = DriveSpace(system, kDrives[i])) {
      // C to F take indexes 5 to 8, which are rows 14 to 17; a missing drive leaves its row blank
      // and the others do not move up.
      lines[5 + i] = DriveLine(kDrives[i], *drive);
    }
  }

  if (std::optional<pc::EmsFigures> ems = EmsInfo(system)) {
    lines[1] = "You have " + FormatCount(ems->free_bytes) + " bytes (EMS) available out of " +
               FormatCount(ems->total_bytes) + ".";
    // One decimal digit sits in each half of the byte, so 0x40 reads as 4.0.
    lines[2] = "Your EMS version is " + std::to_string(ems->version_bcd >> 4) + "." +
               std::to_string(ems->version_bcd & 0x0F) + ".";
  } else {
    lines[1] = "You have no EMS.";
  }

  if (std::optional<uint64_t> xms = XmsFreeBytes(system)) {
    lines[3] = "You have " + FormatCount(*xms) + " bytes of eXtended memory available.";
  } else {
    lines[3] = "You have no eXtended memory.";
  }
  return lines;
}

void ShowSystemReport(Services& services) {
  ReportLines lines = BuildReportLines(services.console().system(), services.AdapterName());
  services.DrawBox(2, 0, 3, 11, 76, 2, 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 4) continue;  // row 13 has no line
    services.Locate(kReportColumn, kReportFirstRow + static_cast<int>(i));
    services.Say(std::string_view(lines[i]).substr(0, kReportWidth));
  }
}

}  // namespace menu
