#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo mill in ./demo - database,
# settings file, knitfloor.ini, a simulated scale on a pseudo-terminal pair -
# and starts the floor terminal on it, with the shift board beside it (its
# address is printed). Labels go to demo/labels as PNG files.
#
# The scale simulator sends a weight every 15 seconds; run
#   build/tools/scale_sim/knitfloor-scale-sim demo/scale-device
# in another terminal to send one on each Enter (or type a weight).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

demo="$PWD/demo"
mkdir -p "$demo/labels"
today="$(date +%F)"

# A fresh mill each day, so that the day orders lie around the current date.
if [ ! -f "$demo/knitfloor.db" ] || [ "$(cat "$demo/.built-for" 2>/dev/null)" != "$today" ]; then
    build/tools/demodb/knitfloor-demodb --out "$demo/knitfloor.db" --seed 1 --today "$today" --force
    echo "$today" > "$demo/.built-for"
fi

# The settings data file: the embedded store, named relative to this folder.
echo -n "demo" | build/tools/settings_writer/knitfloor-settings --server "(embedded)" --user demo \
    --password-stdin --database knitfloor.db --output "$demo/ZELCONF_VIET.DAT"

cat > "$demo/knitfloor.ini" <<INI
[scale]
port=$demo/scale-terminal

[label]
output=png
folder=$demo/labels

[weight]
tolerance_percent=20

[board]
listen=127.0.0.1:${BOARD_PORT:-8080}
INI

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# The scale: a pseudo-terminal pair; the terminal reads one end, the
# simulator writes weight lines into the other.
socat pty,raw,echo=0,mode=666,link="$demo/scale-terminal" pty,raw,echo=0,mode=666,link="$demo/scale-device" &
pids+=($!)
for _ in $(seq 50); do [ -e "$demo/scale-device" ] && break; sleep 0.1; done
build/tools/scale_sim/knitfloor-scale-sim --every 15 "$demo/scale-device" </dev/null >/dev/null &
pids+=($!)

export KNITFLOOR_SYSTEM_DIR="$demo"

# The shift board on the same mill: it prints its address on its first line.
build/src/knitfloor-board >"$demo/board.out" 2>"$demo/board.log" &
pids+=($!)
for _ in $(seq 50); do grep -q "http://" "$demo/board.out" 2>/dev/null && break; sleep 0.1; done
if address="$(grep -o "http://[^ ]*" "$demo/board.out")"; then
    echo "The shift board: $address   (big screen: ${address}?screen=floor)"
else
    echo "The shift board did not start (see $demo/board.log); set BOARD_PORT for another port." >&2
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the terminal on a virtual X display (xvfb-run)." >&2
    xvfb-run -a build/src/knitfloor "$@"
else
    build/src/knitfloor "$@"
fi
