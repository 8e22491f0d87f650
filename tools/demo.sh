#!/usr/bin/env bash
# make demo: runs the suite's main job in this terminal.
set -euo pipefail
build=${1:-build}
exec "$build/pcdemo"
