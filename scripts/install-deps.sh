#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Kovra Find need.
# Idempotent: asks apt only for what is missing, and does nothing when all is there.
# With --fuzz, also what the fuzz targets need (scripts/fuzz.sh), which the build does not.
set -euo pipefail

packages=(
  # toolchain and tests
  cmake ninja-build g++ pkg-config git libgtest-dev
  # platform layer
  libsqlite3-dev sqlite3 libicu-dev libtomlplusplus-dev tzdata
  # importers
  libical-dev libebook-contacts1.2-dev libgmime-3.0-dev libpugixml-dev
  # the program's pages and its resources
  qt6-base-dev libgl1-mesa-dev libxkbcommon-x11-0 libxcb-cursor0 xvfb xauth
  # a desktop style the page tests draw under
  adwaita-qt6
  fontconfig fonts-dejavu-core binutils-mingw-w64-x86-64 xdg-utils
  # benchmarks
  findutils grep time
  # the installation's checks and the Debian package
  desktop-file-utils appstream groff-base man-db bash-completion dpkg-dev
)

if [[ "${1:-}" == "--fuzz" ]]; then
  # clang with the libFuzzer and sanitizer runtimes; llvm for the symbolizer of its reports
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi

# One dpkg-query for all of them; a package it does not know is missing too.
declare -A installed=()
while read -r name status; do
  [[ $status == "install ok installed" ]] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n ${installed[$p]:-} ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
