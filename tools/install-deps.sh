#!/usr/bin/env bash
# Installs what the project builds, tests and runs with, from Debian's packages. Does nothing
# when all of them are installed; otherwise installs the missing ones as root or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-wayland qt6-translations-l10n libgl-dev libjpeg-dev libfmt-dev
  qt6-base-private-dev  # the window system's close of a window, in the tests
  libgtest-dev libgmock-dev libbenchmark-dev
  libmodbus-dev mbpoll libxml2-utils libpugixml-dev
  libc-l10n  # the system's reasons in the user's language
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null || true)
  grep -qx installed <<<"$status" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are installed"
  exit 0
fi
echo "install-deps: missing: ${missing[*]}"

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -v; then
    as_root=(sudo)
  else
    script=$(realpath "$0")
    echo "install-deps: installing them needs root, and sudo cannot be used here; run as root:" >&2
    echo "  su -c $(printf '%q' "$script")" >&2
    echo "then run your command again." >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y "${missing[@]}"
