#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# A short fuzzing run with a fixed seed, so it is the same run every time
# (scripts/fuzz.sh with more executions and a random seed explores further).
VYRAX_FUZZ_SEED=1 bash scripts/fuzz.sh 2000
export QT_QPA_PLATFORM=offscreen
cd build
# Two at a time: the tests spend most of their time waiting on simulated
# interfaces and timers; those that must run alone say so.
ctest --output-on-failure --timeout 600 -j2 "$@"
