#!/usr/bin/env bash
# Runs the reliability suite: kill -9 while saving, two processes on one
# machine, the store moved mid-shift, a full disk, damaged settings files,
# and three terminals saving over SQL Server through a link broken at random
# points (the soak).
#   scripts/reliability.sh          the short form (also part of scripts/test.sh)
#   scripts/reliability.sh --long   the long form: 40 kills, 2 x 500 rolls,
#                                   3 x 150 soak attempts, ...; prints the
#                                   figures of each test
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [[ "${1:-}" == "--long" ]]; then
    export KNITFLOOR_RELIABILITY=long
    build/tests/test_reliability
    build/tests/test_startup --gtest_filter='ProgramStart.DamagedSettingsFileEndsWithAClearReason'
else
    cd build
    ctest --output-on-failure --timeout 120 -R 'Reliability\.|DamagedSettingsFile'
fi
