#!/usr/bin/env bash
# Soak: builds, then runs one evaluation at 600 Hz from the main window
# (offscreen, answered by script) against the simulated interface until the
# sample table is full (144000 samples, about four minutes), saves it and
# checks that every frame reached the table once and in order, that the
# window thread never stalled for 100 ms and that the saved rows are the
# engine's records.
#
#   scripts/soak.sh [seconds]     a number ends the test by its duration instead
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
QT_QPA_PLATFORM=offscreen build/bin/soak_avaliacao "$@"
