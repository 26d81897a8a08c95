#!/usr/bin/env bash
# Installs the Debian packages that are missing (nothing when all are there)
# and builds everything into ./build. Used by run-demo.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

# libboost-dev: Boost.Beast, the shift board's web server (headers only);
# zlib1g-dev: its answers gzip-compressed; chromium: its page is tested in
# it, without a screen.
PACKAGES=(g++ make cmake pkg-config ccache qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
          libqt6sql6-sqlite libqt6sql6-odbc qt6-serialport-dev libsqlite3-dev libzint-dev
          libgtest-dev libbenchmark-dev unixodbc unixodbc-dev odbcinst tdsodbc libsqliteodbc
          qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
          fonts-nanum fonts-dejavu-core zbar-tools socat poppler-utils xvfb xauth
          dpkg-dev lintian libboost-dev zlib1g-dev chromium)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
