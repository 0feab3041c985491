#!/usr/bin/env bash
# Installs everything the project builds, tests and runs with, from Debian's packages.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq \
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev \
  qt6-base-dev libgl-dev libjpeg-dev libfmt-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libmodbus-dev mbpoll libxml2-utils qt6-translations-l10n libpugixml-dev >/dev/null
