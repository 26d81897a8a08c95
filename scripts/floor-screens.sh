#!/usr/bin/env bash
# Renders the pictures of the terminal on a real X server without a window
# manager (Xvfb) into docs/screens: the whole screen at 1280 x 1024 and
# 1920 x 1080, and the pending-labels question over it. Needs a built ./build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/screens}"
build="$root/build"
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

today=2026-03-02
"$build/tools/demodb/knitfloor-demodb" --out "$work/knitfloor.db" --seed 1 --today "$today" >/dev/null
printf 'demo\n' | "$build/tools/settings_writer/knitfloor-settings" --server "(embedded)" --user demo \
    --password-stdin --database knitfloor.db --output "$work/ZELCONF_VIET.DAT" >/dev/null
printf '[scale]\nport=%s/no-scale\n[label]\noutput=png\nfolder=labels\n[journal]\nfolder=journal\n' "$work" \
    >"$work/knitfloor.ini"
mkdir -p "$work/odbc" "$work/journal"
: >"$work/odbc/odbc.ini"

# shot NAME WIDTH HEIGHT [PENDING]: the terminal on a fresh X server of that size.
shot() {
    local name="$1" size="$2x$3x24" pending="${4:-}"
    rm -f "$work"/journal/*
    if [ -n "$pending" ]; then
        for roll in A0726030201 A0726030202; do
            printf '{"event":"roll_registered","time":"%s 09:1%s:05","terminal":"10.0.0.161","machine":"A07","worker":"E0112","roll":"%s","row":{},"label":{"ROLL_NUM":"%s","JOB_DATE":"2026/03/02","WEIGHT":"21.4"}}\n' \
                "$today" "${roll: -1}" "$roll" "$roll" >>"$work/journal/journal-$today.jsonl"
        done
    fi
    exec 3< <(Xvfb -displayfd 1 -screen 0 "$size" -nolisten tcp -br 2>/dev/null)
    pids+=($!)
    local display
    read -r display <&3
    KNITFLOOR_SYSTEM_DIR="$work" TMPDIR="$work" ODBCSYSINI="$work/odbc" ODBCINI="$work/odbc/user.ini" \
        XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb DISPLAY=":$display" "$build/src/knitfloor" 2>"$work/err.log" &
    local app=$!
    for _ in $(seq 100); do grep -q "knitfloor: running" "$work/err.log" && break; sleep 0.1; done
    sleep 3 # the window maps, paints, and any question opens
    DISPLAY=":$display" "$build/tests/knit_x11_grab" "$out/$name.png"
    echo "$out/$name.png"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    kill "${pids[-1]}" 2>/dev/null || true
    exec 3<&-
}

shot whole-screen-1280x1024 1280 1024
shot whole-screen-1920x1080 1920 1080
shot pending-labels 1024 768 pending
