/*
 * Checks two steps that come before any printing: cutting the argument list into a print file and
 * a target, and turning a port name into the path it stands for. The first table runs its
 * arguments through CommandTail and hands the resulting tail to ParseCommandLine. The other two
 * tests fill a pc::Settings and ask DevicePath or PortSettingWarnings about it, comparing only
 * strings, so none of the devices named has to exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pqs_out/command_line.h"
#include "pqs_out/target.h"

namespace {

struct LineCase {
  std::vector<std::string> args;
  bool valid;
  std::string print_file;
  std::string target;
  bool device;
};

TEST(PqsCommandLine, SplitsTrimsAndTellsDevices) {
  // A literal has to be broken after \xFF where the next letter is a hex digit, like the C of
  // Com4, or the escape would swallow it. The row with a 0 byte passes its length, 9, because a
  // plain literal would end at that byte.
  const LineCase cases[] = {
      {{}, false, "", "", false},
      {{"print.prn", "lpt1"}, false, "", "", false},          // no FFh
      {{"print.prn\xFF   "}, false, "print.prn", "", false},  // only blanks
      {{"print.prn\xFF:"}, false, "print.prn", "", false},
      {{"print.prn\xFF: "}, false, "print.prn", "", false},
      {{"  \tprint.prn\xFFlpt1:"}, true, "print.prn", "lpt1", true},
      {{std::string(" \t\0 x\xFFprn", 9)}, true, "x", "prn", true},
      {{"a", "b\xFF", "OUT.TXT  "}, true, "a b", " OUT.TXT", false},  // joined by blanks
      {{"x \xFF"
        "Com4"},
       true,
       "x ",
       "Com4",
       true},  // the name keeps its blank
      {{"x\xFF"
        "COM5"},
       true,
       "x",
       "COM5",
       false},
      {{"x\xFF"
        "LPT1::"},
       true,
       "x",
       "LPT1:",
       false},  // only one colon goes
      {{"\xFF"
        "aux"},
       true,
       "",
       "aux",
       true},
      {{"x\xFF"
        "a\xFF"
        "b"},
       true,
       "x",
       "a\xFF"
       "b",
       false},  // the first FFh splits
  };
  for (const LineCase& c : cases) {
    std::string tail = pqs::CommandTail(c.args);
    pqs::CommandLine line = pqs::ParseCommandLine(tail);
    SCOPED_TRACE(tail);
    EXPECT_EQ(line.valid, c.valid);
    // The other fields are not compared on an invalid line, so the print.prn in the row with a
    // lone colon is not checked.
    if (!c.valid) continue;
    EXPECT_EQ(line.print_file, c.print_file);
    EXPECT_EQ(line.target, c.target);
    EXPECT_EQ(line.device, c.device);
  }
}

TEST(PqsCommandLine, PortsMapToDeviceFilesUnlessSet) {
  pc::Settings ports;
  EXPECT_EQ(pqs::DevicePath("lpt1", ports), "/dev/lp0");
  EXPECT_EQ(pqs::DevicePath("LPT3", ports), "/dev/lp2");
  EXPECT_EQ(pqs::DevicePath("com4", ports), "/dev/ttyS3");
  EXPECT_EQ(pqs::DevicePath("PRN", ports), "/dev/lp0");
  EXPECT_EQ(pqs::DevicePath("AUX", ports), "/dev/ttyS0");
  EXPECT_EQ(pqs::DevicePath("LPT4", ports), "");
  EXPECT_EQ(pqs::DevicePath("OUT.TXT", ports), "");

  // Set adds to the same object, so PQS_LPT1 is still there when PQS_PRN arrives below; that is
  // how the later PRN check shows its own setting winning over LPT1's.
  ports.Set("PQS_LPT1", "/tmp/usb-printer").Set("PQS_COM2", "/tmp/modem");
  EXPECT_EQ(pqs::DevicePath("prn", ports), "/tmp/usb-printer");  // PRN follows LPT1
  EXPECT_EQ(pqs::DevicePath("Com2", ports), "/tmp/modem");
  ports.Set("PQS_PRN", "/tmp/spool").Set("PQS_AUX", "/tmp/aux");
  EXPECT_EQ(pqs::DevicePath("PRN", ports), "/tmp/spool");
  EXPECT_EQ(pqs::DevicePath("LPT1", ports), "/tmp/usb-printer");
  EXPECT_EQ(pqs::DevicePath("AUX", ports), "/tmp/aux");
}

// An empty setting is named with what stands in its place: for the
// parallel port, the device or else the scheduler's default destination.
TEST(PqsCommandLine, AnEmptyPortSettingIsNamedWithWhatIsUsed) {
  struct Case {
    const char* lpt1;
    const char* prn;
    std::vector<std::string> lines;
  };
  // Expected only where /dev/lp0 stands in by default; a value PRN takes over from PQS_LPT1, such
  // as cups:office, is named without this ending.
  const std::string fallback = ", or the default destination where it is missing";
  const Case cases[] = {
      {"", nullptr, {"PQS_LPT1 is empty; using /dev/lp0" + fallback}},
      {"",
       "",
       {"PQS_LPT1 is empty; using /dev/lp0" + fallback,
        "PQS_PRN is empty; using /dev/lp0" + fallback}},
      {"cups:office", "", {"PQS_PRN is empty; using cups:office"}},
      {"", "/tmp/spool", {"PQS_LPT1 is empty; using /dev/lp0" + fallback}},
      {"/tmp/usb-printer", "", {"PQS_PRN is empty; using /tmp/usb-printer"}},
  };
  for (const Case& c : cases) {
    pc::Settings ports;
    ports.Set("PQS_LPT1", c.lpt1).Set("PQS_PRN", c.prn);
    // A null prn must not be streamed as a C string, hence the dash; lpt1 is not null in any row.
    EXPECT_EQ(pqs::PortSettingWarnings(ports), c.lines) << c.lpt1 << " " << (c.prn ? c.prn : "-");
  }
}

}  // namespace
