#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, test, fuzz and run Ondrel.
# Safe to run again: apt-get skips what is present.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

PACKAGES=(
  g++ cmake ninja-build qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins qt6-l10n-tools
  qtkeychain-qt6-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good libcompfaceg1-dev
  compface macutils sharutils clang libclang-rt-14-dev xvfb xauth x11-utils xdotool imagemagick
  fonts-dejavu-core shared-mime-info openssl python3 coreutils time
  desktop-file-utils appstream xdg-utils dpkg-dev file
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}"
fi
