// The report of the machine's resources shown once below the menu bar.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "menu/services.h"
#include "pc/system.h"

namespace menu {

// Digits grouped in threes with commas, a minus sign in front when negative.
// Figures are 64-bit, so disks and memory of 2 GB and more show whole.
std::string FormatCount(int64_t value);
std::string FormatCount(uint64_t value);

// A drive's row: "You have FREE bytes available of TOTAL on your 'C' drive."
// when that fits inside the report's frame (kDriveLineWidth columns from
// column 5); else the figures in the smallest unit of KB, MB, GB and TB
// (of 1024 each) that fits, both rounded down and both followed by the
// unit, as "You have 268,435,456 MB available of 268,435,456 MB on your 'C'
// drive." for 256 TB. Any 64-bit figures fit in TB.
inline constexpr size_t kDriveLineWidth = 72;
std::string DriveLine(char letter, const pc::DriveFigures& drive);

// The figures, from the console's system: the largest block it reports as
// available, its drive mapping, and expanded and extended memory only
// where a setting gives them.
std::optional<pc::DriveFigures> DriveSpace(pc::System& system, char letter);
std::optional<pc::EmsFigures> EmsInfo(pc::System& system);
std::optional<uint64_t> XmsFreeBytes(pc::System& system);
int64_t DosFreeBytes(pc::System& system);

// The report rows 9 to 17 (index 0 is row 9); an empty line writes nothing.
inline constexpr int kReportFirstRow = 9;
using ReportLines = std::array<std::string, 9>;
ReportLines BuildReportLines(pc::System& system, const char* adapter);

void ShowSystemReport(Services& services);

}  // namespace menu
