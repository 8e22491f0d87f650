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
  const LineCase cases[] = {
      {{}, false, "", "", false},
      {{"print.prn", "lpt1"}, false, "", "", false},        // no FFh
      {{"print.prn\xFF   "}, false, "print.prn", "", false},  // only blanks
      {{"print.prn\xFF:"}, false, "print.prn", "", false},
      {{"print.prn\xFF: "}, false, "print.prn", "", false},
      {{"  \tprint.prn\xFFlpt1:"}, true, "print.prn", "lpt1", true},
      {{std::string(" \t\0 x\xFFprn", 9)}, true, "x", "prn", true},
      {{"a", "b\xFF", "OUT.TXT  "}, true, "a b", " OUT.TXT", false},  // joined by blanks
      {{"x \xFF" "Com4"}, true, "x ", "Com4", true},  // the name keeps its blank
      {{"x\xFF" "COM5"}, true, "x", "COM5", false},
      {{"x\xFF" "LPT1::"}, true, "x", "LPT1:", false},  // only one colon goes
      {{"\xFF" "aux"}, true, "", "aux", true},
      {{"x\xFF" "a\xFF" "b"}, true, "x", "a\xFF" "b", false},  // the first FFh splits
  };
  for (const LineCase& c : cases) {
    std::string tail = pqs::CommandTail(c.args);
    pqs::CommandLine line = pqs::ParseCommandLine(tail);
    SCOPED_TRACE(tail);
    EXPECT_EQ(line.valid, c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(line.print_file, c.print_file);
    EXPECT_EQ(line.target, c.target);
    EXPECT_EQ(line.device, c.device);
  }
}

TEST(PqsCommandLine, PortsMapToDeviceFilesUnlessSet) {
  const char* vars[] = {"PQS_LPT1", "PQS_LPT3", "PQS_COM1", "PQS_COM2", "PQS_PRN", "PQS_AUX"};
  for (const char* v : vars) unsetenv(v);
  EXPECT_EQ(pqs::DevicePath("lpt1"), "/dev/lp0");
  EXPECT_EQ(pqs::DevicePath("LPT3"), "/dev/lp2");
  EXPECT_EQ(pqs::DevicePath("com4"), "/dev/ttyS3");
  EXPECT_EQ(pqs::DevicePath("PRN"), "/dev/lp0");
  EXPECT_EQ(pqs::DevicePath("AUX"), "/dev/ttyS0");
  EXPECT_EQ(pqs::DevicePath("LPT4"), "");
  EXPECT_EQ(pqs::DevicePath("OUT.TXT"), "");

  setenv("PQS_LPT1", "/tmp/usb-printer", 1);
  setenv("PQS_COM2", "/tmp/modem", 1);
  EXPECT_EQ(pqs::DevicePath("prn"), "/tmp/usb-printer");  // PRN follows LPT1
  EXPECT_EQ(pqs::DevicePath("Com2"), "/tmp/modem");
  setenv("PQS_PRN", "/tmp/spool", 1);
  setenv("PQS_AUX", "/tmp/aux", 1);
  EXPECT_EQ(pqs::DevicePath("PRN"), "/tmp/spool");
  EXPECT_EQ(pqs::DevicePath("LPT1"), "/tmp/usb-printer");
  EXPECT_EQ(pqs::DevicePath("AUX"), "/tmp/aux");
  for (const char* v : vars) unsetenv(v);
}

}  // namespace
