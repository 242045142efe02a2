#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tamvoria needs.
# Safe to run again: when every package is present it does nothing.
# Given package names, it installs those instead (install-bench-deps.sh).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlite3-dev nlohmann-json3-dev
  libssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  tzdata locales
  libssl-dev
  # The platform secure store of the cloud credentials (Secret Service on Linux).
  qtkeychain-qt6-dev
  # Workbooks: libxlsxwriter writes xlsx; minizip (which libxlsxwriter itself
  # uses) opens them for reading; the tests cross-check workbooks with openpyxl.
  libxlsxwriter-dev libminizip-dev python3-openpyxl
  # Running the window: input methods and Wayland sessions; a virtual display
  # for machines without one (`xvfb-run make run`), where the real-window
  # tests type their keys with xdotool.
  qt6-qpa-plugins qt6-wayland
  xvfb xauth xdotool
  # The symbols some texts carry (a phone, an envelope) in colour, not as empty boxes.
  fonts-noto-color-emoji
  # Qt's own texts (file dialogs, a text field's menu) in Arabic.
  qt6-translations-l10n
  qt6-pdf-dev poppler-utils
  # The viewer pairing code drawn as a QR code.
  libqrencode-dev
  # pellwick.exe for Windows: the MinGW-w64 cross compiler (posix threads, which
  # GoogleTest needs) with windres for its resources, GoogleTest's sources to
  # build with it, and wine to run the Windows tests on the virtual display.
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine64 wine
)
if [ $# -gt 0 ]; then PACKAGES=("$@"); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package manager's lock (an unattended upgrade, a
# second build); wait for it rather than fail.
APT_WAIT=(-o DPkg::Lock::Timeout=600)
$SUDO apt-get "${APT_WAIT[@]}" update -qq
$SUDO apt-get "${APT_WAIT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
