#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Tavrin need.
# Idempotent: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qttest
  qml6-module-qtquick-templates qml6-module-qtquick-dialogs qml6-module-qtmultimedia
  qml6-module-qtqml-models qml6-module-qtquick-shapes qml6-module-qtqml
  # The Qt Quick file dialog's own module; the desktop's dialogs where there is one.
  qml6-module-qt-labs-folderlistmodel qt6-xdgdesktopportal-platformtheme qt6-gtk-platformtheme
  libqt6svg6 libgl-dev libxkbcommon-dev
  libsimdjson-dev zlib1g-dev libsqlite3-dev sqlite3 libtag1-dev libqrencode-dev zbar-tools
  libavahi-client-dev libssl-dev libarchive-dev
  openssh-client python3-minimal
  # The code style check.
  clang-format
  libbenchmark-dev ffmpeg xvfb xauth
  fonts-inter fonts-roboto-unhinted qml6-module-qt5compat-graphicaleffects qt6-shadertools-dev
  gstreamer1.0-plugins-good gstreamer1.0-libav
  # A sound server with a silent sink for the tests that play through the real media stack.
  pulseaudio gstreamer1.0-pulseaudio
  # A file system of another device number at each mount, for the bridge's file identity tests.
  btrfs-progs
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
