/*
 * Hands the command-line arguments and process settings to KdictMain and returns its result as the
 * exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "pc/entry/entry.h"
#include "pc/settings.h"
#include "tools/kdict.h"

int main(int argc, char** argv) {
  pc::StartProgram({"kdict", nullptr});
  std::vector<std::string> args(argv + 1, argv + argc);
  return kdict::KdictMain(args, pc::SettingsFromProcess(SUITE_DATA_DIR), stdout, stderr);
}
