#!/usr/bin/env bash
# Builds the Debian package of a floor PC from ./build (or the build folder
# given) and checks it: its files, its control data, lintian (no errors), and
# the installed programs started from an extracted copy against the demo
# store (the terminal on the offscreen platform, the shift board answering its
# page's data).
#
#   scripts/package.sh [--out FOLDER | --no-keep] [BUILD_FOLDER]
#
# The package is left in FOLDER (default: the build folder; --no-keep: only
# checked, as the test does); everything else goes to a temporary folder that
# is removed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out=""
keep=1
if [ "${1:-}" = "--out" ]; then out="$2"; shift 2; fi
if [ "${1:-}" = "--no-keep" ]; then keep=0; shift; fi
build="$(cd "${1:-$root/build}" && pwd)"
out="${out:-$build}"

work="$(mktemp -d)"
pid=""
board_pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package: $*" >&2; exit 1; }
# Waits until the file holds the pattern (true), or the process has ended or
# 30 s have passed (false).
wait_for() {
    local file="$1" pattern="$2" process="$3"
    for _ in $(seq 300); do
        grep -q "$pattern" "$file" 2>/dev/null && return 0
        kill -0 "$process" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# ---- build the package
if [ "$keep" = 1 ]; then
    cmake --build "$build" -j"$(nproc)" >/dev/null
fi
(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/cpack/knitfloor_*.deb 2>/dev/null | head -n1)"
[ -n "$deb" ] || fail "cpack made no .deb"
if [ "$keep" = 1 ]; then
    mkdir -p "$out"
    cp "$deb" "$out/"
    deb="$out/$(basename "$deb")"
fi
echo "package: $deb"

# ---- contents
listing="$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')"
for f in /usr/bin/knitfloor /usr/bin/knitfloor-board /usr/bin/knitfloor-settings /usr/bin/knitfloor-demodb /usr/bin/knitfloor-scale-sim \
         /etc/knitfloor/knitfloor.ini /etc/knitfloor/HOW-TO-WRITE-SETTINGS /etc/default/knitfloor \
         /usr/share/applications/knitfloor.desktop /usr/share/xsessions/knitfloor-kiosk.desktop \
         /usr/libexec/knitfloor/kiosk-session /usr/lib/systemd/user/knitfloor.service \
         /lib/systemd/system/knitfloor-board.service \
         /usr/share/doc/knitfloor/copyright /usr/share/doc/knitfloor/changelog.gz; do
    grep -qx "$f" <<<"$listing" || fail "missing $f"
done
if grep -q "ZELCONF_VIET.DAT" <<<"$listing"; then fail "the package must not carry a settings record"; fi

# ---- control data: dependencies from the binaries, conffiles, maintainer scripts
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libqt6widgets6 libzint fonts-dejavu-core; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
dpkg-deb -e "$deb" "$work/control"
for f in /etc/knitfloor/knitfloor.ini /etc/knitfloor/HOW-TO-WRITE-SETTINGS /etc/default/knitfloor; do
    grep -qx "$f" "$work/control/conffiles" || fail "$f is no conffile"
done
grep -q "addgroup --system knitfloor" "$work/control/postinst" || fail "postinst does not create the group"
# The shift board's service comes off: nothing in the package enables or starts it.
if grep -v '^[[:space:]]*#' "$work/control/postinst" | grep -Eq "systemctl (enable|start)|deb-systemd-helper enable"; then
    fail "postinst enables the shift board's service"
fi
[ -x "$work/control/prerm" ] || fail "no prerm to stop the shift board's service"

# ---- lintian: no errors
if command -v lintian >/dev/null; then
    as_root=()
    [ "$(id -u)" -eq 0 ] && as_root=(--allow-root)
    lintian "${as_root[@]}" --fail-on error "$deb" >"$work/lintian.log" 2>&1 \
        || { cat "$work/lintian.log" >&2; fail "lintian found errors"; }
    # grep -c exits 1 when it counts no line: no warning is no failure.
    warnings=$(grep -c "^W:" "$work/lintian.log" || true)
    echo "package: lintian: no errors, $warnings warnings"
else
    echo "package: lintian is not installed; not checked" >&2
fi

# ---- the installed program, from an extracted copy
root_fs="$work/root"
dpkg-deb -x "$deb" "$root_fs"
bin="$root_fs/usr/bin"
"$bin/knitfloor" --version | grep -qx "knitfloor [0-9.]*" || fail "knitfloor --version"
"$bin/knitfloor-board" --version | grep -qx "knitfloor-board [0-9.]*" || fail "knitfloor-board --version"
for tool in knitfloor knitfloor-board knitfloor-settings knitfloor-demodb knitfloor-scale-sim; do
    "$bin/$tool" --help >/dev/null || fail "$tool --help"
done

mill="$work/mill"
mkdir -p "$mill/labels"
"$bin/knitfloor-demodb" --out "$mill/knitfloor.db" --seed 1 --today "$(date +%F)" >/dev/null
printf 'demo\n' | "$bin/knitfloor-settings" --server "(embedded)" --user demo --password-stdin \
    --database knitfloor.db --output "$mill/ZELCONF_VIET.DAT" >/dev/null
printf '[scale]\nport=%s/no-scale\n[label]\noutput=png\nfolder=labels\n[journal]\nfolder=journal\n[board]\nlisten=127.0.0.1:0\n' "$mill" \
    >"$mill/knitfloor.ini"
mkdir -p "$mill/odbc"
: >"$mill/odbc/odbc.ini"
KNITFLOOR_SYSTEM_DIR="$mill" KNITFLOOR_MESSAGE_LOG="$mill/messages.log" TMPDIR="$mill" \
    ODBCSYSINI="$mill/odbc" ODBCINI="$mill/odbc/user-odbc.ini" XDG_RUNTIME_DIR="$mill" \
    HOME="$mill" QT_QPA_PLATFORM=offscreen \
    "$bin/knitfloor" 2>"$mill/stderr.log" &
pid=$!
wait_for "$mill/stderr.log" "knitfloor: running" "$pid" || true
grep -q "knitfloor: running" "$mill/stderr.log" || { cat "$mill/stderr.log" "$mill/messages.log" >&2 2>/dev/null; fail "the installed program did not start"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "package: the installed program starts on the demo store"

# ---- the installed shift board: its address on its first line, its page's data from the demo store
KNITFLOOR_SYSTEM_DIR="$mill" "$bin/knitfloor-board" >"$mill/board.out" 2>"$mill/board.log" &
board_pid=$!
wait_for "$mill/board.out" "http://" "$board_pid" || true
port="$(grep -o "http://127.0.0.1:[0-9]*" "$mill/board.out" | sed 's/.*://')" || true
[ -n "$port" ] || { cat "$mill/board.log" >&2; fail "the installed shift board did not start"; }
answer=""
for _ in $(seq 50); do
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET /data.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
    answer="$(cat <&3)"
    exec 3<&-
    grep -q '"current":true' <<<"$answer" && break
    sleep 0.1
done
grep -q '"current":true' <<<"$answer" || { cat "$mill/board.log" >&2; fail "the installed shift board gave no data"; }
grep -q "^Content-Security-Policy: default-src 'none'" <<<"$answer" || fail "the shift board's answer has no security policy"
kill "$board_pid"
wait "$board_pid" 2>/dev/null || true
board_pid=""
echo "package: the installed shift board answers with the demo store's data"
