#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo mill (database, settings
# file, simulated scale) in ./demo and starts the floor terminal on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/src/knitfloor "$@"
