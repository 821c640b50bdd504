#!/usr/bin/env bash
# Installs a built Debian package on a fresh, minimal Debian 12 made with debootstrap, as a new
# user would: `apt-get install ./kovra-find_*.deb` brings the libraries the package names, then
# the installed programs run for a user who has no device yet. Needs root and Debian's mirror;
# takes a few minutes, so it is not part of the test command.
#   scripts/check-deb-fresh.sh build/package/kovra-find_*.deb [ROOT_DIR]
set -euo pipefail

deb=${1:?usage: check-deb-fresh.sh PACKAGE.deb [ROOT_DIR]}
root=${2:-/var/tmp/kovra-fresh-debian}
[[ -f $deb ]] || {
  echo "check-deb-fresh: no such package: $deb" >&2
  exit 2
}
command -v debootstrap >/dev/null || apt-get install -y -q debootstrap >/dev/null

if [[ ! -x $root/usr/bin/apt-get ]]; then
  echo "== a minimal Debian 12 in $root"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/kovra-find.deb"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT

echo "== apt-get install ./kovra-find.deb"
chroot "$root" bash -euc '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  apt-get install -y -q ./tmp/kovra-find.deb man-db bash-completion >/dev/null
  desktop=/usr/share/applications/kovra-find.desktop
  grep -q "^Exec=kovra-find" "$desktop"
  id kovra-user >/dev/null 2>&1 || useradd -m kovra-user'

echo "== the installed programs, for a user with no device yet"
chroot "$root" su - kovra-user -c '
  set -eu
  kovra-search --help >/dev/null
  kovra-search Help manual | grep -q "user_manual.htm"
  test -d ~/.local/share/kovra-find/device/stores
  man -P cat kovra-search | grep -q "^NAME"
  QT_QPA_PLATFORM=offscreen timeout 5 kovra-find && exit 1 || test $? -eq 124'
echo "Installed and ran on a fresh Debian 12: $deb"
