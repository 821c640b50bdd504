#!/usr/bin/env bash
# Checks what an installation holds, from a built tree (default: build): installs it into a
# staging folder, validates the desktop entry and the AppStream metadata, renders each man page
# with warnings as failures, tries the bash completion, builds the Debian package, and runs
# the staged kovra-search on a demo device that the staged kovra-device makes.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
prefix=/usr

fail() {
  echo "check-install: $*" >&2
  exit 1
}

# A PNG's width x height, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

echo "== install into a staging folder"
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
root=$stage$prefix
for program in kovra-find kovra-search kovra-device; do
  [[ -x $root/bin/$program ]] || fail "bin/$program is not installed"
  [[ -f $root/share/man/man1/$program.1 ]] || fail "no man page for $program"
  [[ -f $root/share/bash-completion/completions/$program ]] || fail "no completion for $program"
done
for size in 16 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x$size/apps/kovra-find.png
  [[ -f $icon ]] || fail "no $size pixel icon"
  # Each size is rendered for its size, not another size enlarged.
  [[ $(png_size "$icon") == "${size}x$size" ]] || fail "the $size pixel icon is $(png_size "$icon")"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/kovra-find.svg" 2>/dev/null ||
  fail "no scalable icon"
[[ -f "$root/share/doc/kovra-find/Kovra Find For PPC_user_manual.htm" ]] ||
  fail "no user manual in the docs"

echo "== desktop entry and AppStream metadata"
desktop-file-validate "$root/share/applications/kovra-find.desktop"
appstreamcli validate --no-net "$root"/share/metainfo/*.metainfo.xml

echo "== man pages"
for page in "$root"/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
done

echo "== bash completion"
# The completion offers the type list's entries, quoted, for kovra-search's TYPE.
types=$(bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  COMP_WORDS=(kovra-search --match-case "")
  COMP_CWORD=2
  COMP_LINE="kovra-search --match-case "
  COMP_POINT=${#COMP_LINE}
  _kovra_search kovra-search "" --match-case
  printf "%s\n" "${COMPREPLY[@]}"' _ "$root/share/bash-completion/completions/kovra-search")
[[ $types == *"All Items"* && $types == *"Phone Call"* && $(wc -l <<<"$types") -eq 10 ]] ||
  fail "kovra-search TYPE completes to: $types"

echo "== the staged programs on a demo device"
export XDG_DATA_HOME=$work/data
unset KOVRA_DEVICE
"$root/bin/kovra-search" --help >/dev/null
"$root/bin/kovra-device" demo "$work/demo" >/dev/null
[[ -f "$work/demo/fs/Program Files/Kovra Find/Kovra Find For PPC_user_manual.htm" ]] ||
  fail "the demo device has no user manual"
rows=$("$root/bin/kovra-search" --device "$work/demo" "File Name" report)
[[ -n $rows ]] || fail "the search on the demo device found nothing"
# Without --device, the user's own device is made on first use, with the manual.
"$root/bin/kovra-search" Help manual >/dev/null 2>&1 ||
  fail "the user's own device has no user manual"
[[ -d $XDG_DATA_HOME/kovra-find/device/stores ]] || fail "no own device in $XDG_DATA_HOME"
# kovra-device imports into the same device when no DIR comes before the sources.
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Staged\r\nN:Staged;Ada;;;\r\nEND:VCARD\r\n' \
  >"$work/staged.vcf"
"$root/bin/kovra-device" import "$work/staged.vcf" >/dev/null
[[ $("$root/bin/kovra-search" Contact staged) == "Ada Staged"* ]] ||
  fail "a contact imported without DIR is not in the user's own device"

echo "== Debian package"
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
deb=$(ls "$build"/package/kovra-find_*.deb)
depends=$(dpkg-deb --field "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libsqlite3* ]] ||
  fail "the package's dependencies lack the linked libraries: $depends"
contents=$(dpkg-deb --contents "$deb")
[[ $contents == *" ./usr/bin/kovra-search"* ]] || fail "the package has no kovra-search"
[[ $contents == *" ./usr/share/icons/hicolor/scalable/apps/kovra-find.svg"* ]] ||
  fail "the package has no scalable icon"
# The description reads as sentences: each line of it ends a sentence or goes on in the next,
# and none is longer than a terminal.
description=$(dpkg-deb --field "$deb" Description)
[[ $description == *"plays the handheld. Each user"* ]] ||
  fail "the package description lost a sentence's end: $description"
(($(awk '{ if (length > 80) n++ } END { print n + 0 }' <<<"$description") == 0)) ||
  fail "the package description has lines longer than 80 characters"
echo "Built $deb"
echo "Depends: $depends"
