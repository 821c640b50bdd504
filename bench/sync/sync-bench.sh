#!/usr/bin/env bash
# kovra-device sync on the three layouts people keep, each step beside what a user would reach
# for on the same files in the same run, as ratios:
#   - first sync of FILES loose .eml files in 100 folders, of a FILES-file Maildir and of an
#     mbox of MBOX_MB megabytes, each against copying the same source (cp -r);
#   - a sync where nothing changed, against listing the changed files (find SOURCE -newer
#     stores/sync.db), the least a script that looks for changes does;
#   - a one-message append to the mbox, against the same find -newer.
# Each pair runs in turns, RUNS times (the first syncs fewer times: see below), so that the
# other load of the machine falls on both sides alike; the medians of wall and CPU time
# (user + system) are compared. Prints one table (Markdown) and the load average.
#
# usage: bench/sync/sync-bench.sh [FILES] [MBOX_MB] [RUNS] [WORK_DIR]
#   FILES     100000 (default): loose files and Maildir files
#   MBOX_MB   1024 (default): the mbox, about 10 KB a message
#   RUNS      5 (default) for the no-change syncs and the appends; the first syncs and copies
#             run (RUNS + 1) / 2 times each, as each one takes seconds to minutes
#   WORK_DIR  where sources, copies and devices are made (default /work/tmp-sync-bench);
#             removed at the end
set -euo pipefail
cd "$(dirname "$0")/../.."

files=${1:-100000}
mbox_mb=${2:-1024}
runs=${3:-5}
work=${4:-/work/tmp-sync-bench}
first_runs=$(((runs + 1) / 2))
build=build-release

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target kovra-device >/dev/null
kd=$PWD/$build/tools/kovra-device/kovra-device

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

echo "Generating the sources in $work..." >&2
src=$work/sources
mkdir -p "$src/loose" "$src/Maildir/cur" "$src/Maildir/new" "$src/mbox"
# One-item files of about 600 bytes, as a vdir or a folder of .eml exports holds them.
awk -v n="$files" -v loose="$src/loose" -v maildir="$src/Maildir/cur" 'BEGIN {
  body = sprintf("%500s", ""); gsub(/ /, "x", body)
  for (i = 0; i < n; i++) {
    folder = sprintf("%s/f%02d", loose, i % 100)
    if (i < 100) system("mkdir -p " folder)
    file = sprintf("%s/%d.eml", folder, i)
    printf "From: a%d@example.com\nSubject: loose %d\nMessage-ID: <l%d@example.com>\n\n%s %d\n", i % 13, i, i, body, i > file
    close(file)
    file = sprintf("%s/%d.M%dP1.host:2,S", maildir, 1700000000 + i, i)
    printf "From: a%d@example.com\nSubject: maildir %d\nMessage-ID: <d%d@example.com>\n\n%s %d\n", i % 13, i, i, body, i > file
    close(file)
  }
}'
message() {  # the i-th message of the mbox, about 10 KB
  awk -v i="$1" 'BEGIN {
    line = sprintf("%76s", ""); gsub(/ /, "x", line)
    printf "From sender%d@example.com Mon Jan  1 09:00:00 2024\n", i % 97
    printf "From: Sender %d <sender%d@example.com>\nTo: you@example.org\n", i % 97, i % 97
    printf "Subject: message %d\nMessage-ID: <m%d@example.com>\n", i, i
    printf "Date: Mon, 1 Jan 2024 10:00:00 +0100\n\n"
    for (j = 0; j < 130; j++) print line
    print ""
  }'
}
mbox_messages=$((mbox_mb * 100))
awk -v n="$mbox_messages" 'BEGIN {
  line = sprintf("%76s", ""); gsub(/ /, "x", line)
  for (i = 0; i < n; i++) {
    printf "From sender%d@example.com Mon Jan  1 09:00:00 2024\n", i % 97
    printf "From: Sender %d <sender%d@example.com>\nTo: you@example.org\n", i % 97, i % 97
    printf "Subject: message %d\nMessage-ID: <m%d@example.com>\n", i, i
    printf "Date: Mon, 1 Jan 2024 10:00:00 +0100\n\n"
    for (j = 0; j < 130; j++) print line
    print ""
  }
}' >"$src/mbox/Inbox"
sync

timing=$work/timing
timed() {  # runs the command once; sets t_wall and t_cpu (seconds)
  /usr/bin/time -o "$timing" -f "%e %U %S" "$@" >"$work/output" 2>&1 || true
  read -r t_wall user sys < <(tail -1 "$timing")
  t_cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
paired_ratio() {  # the median of the ratios round by round: "a1 a2 ..." over "b1 b2 ..."
  local -a a=($1) b=($2) r=()
  local i x
  for i in "${!a[@]}"; do
    x=$(ratio "${a[i]}" "${b[i]}")
    [[ $x != - ]] && r+=("$x")
  done
  ((${#r[@]})) && median "${r[@]}" || echo "-"
}
new_device() {  # a device syncing the one source given
  rm -rf "$work/device"
  "$kd" create "$work/device" >/dev/null
  printf "[[source]]\npath = '%s'\n" "$1" >>"$work/device/device.toml"
}

rows=()
add_row() {  # step, ours wall list, ours cpu list, reference name, reference wall list, cpu list
  local step=$1 ref=$4
  local -a ow=($2) oc=($3) rw=($5) rc=($6)
  local mow moc mrw mrc
  mow=$(median "${ow[@]}") moc=$(median "${oc[@]}") mrw=$(median "${rw[@]}") mrc=$(median "${rc[@]}")
  rows+=("| $step | ${mow} s (CPU ${moc} s) | $ref | ${mrw} s (CPU ${mrc} s) | **$(paired_ratio "$2" "$5")×** | $(paired_ratio "$3" "$6")× | ${#ow[@]} |")
}

# First sync against cp -r of the same source, in turns; then the no-change sync against
# find -newer, in turns, on the device of the last first sync.
layout() {  # name, source folder
  local name=$1 source=$2
  local ow="" oc="" rw="" rc=""
  for ((i = 0; i < first_runs; i++)); do
    echo "$name: first sync, round $((i + 1)) of $first_runs" >&2
    rm -rf "$work/copy"
    timed cp -r "$source" "$work/copy"
    rw+=" $t_wall" rc+=" $t_cpu"
    rm -rf "$work/copy"
    new_device "$source"
    timed "$kd" sync "$work/device"
    ow+=" $t_wall" oc+=" $t_cpu"
  done
  add_row "first sync, $name" "$ow" "$oc" "\`cp -r\`" "$rw" "$rc"
  ow="" oc="" rw="" rc=""
  for ((i = 0; i < runs; i++)); do
    timed find "$source" -newer "$work/device/stores/sync.db"
    rw+=" $t_wall" rc+=" $t_cpu"
    timed "$kd" sync "$work/device"
    ow+=" $t_wall" oc+=" $t_cpu"
  done
  add_row "no-change sync, $name" "$ow" "$oc" "\`find -newer sync.db\`" "$rw" "$rc"
}

layout "$(printf "%'d" "$files") loose files in 100 folders" "$src/loose"
# The system calls of a no-change sync of the loose files, counted once (not timed).
stat_calls=$(strace -f -c -o "$work/strace" "$kd" sync "$work/device" >/dev/null 2>&1 &&
  awk '/newfstatat|statx|[^l]stat$|lstat/ { n += $4 } END { print n + 0 }' "$work/strace" || echo "-")
layout "$(printf "%'d" "$files")-file Maildir" "$src/Maildir"
mbox_size=$( ((mbox_mb >= 1024)) && echo "$((mbox_mb / 1024)) GB" || echo "$mbox_mb MB")
layout "$mbox_size mbox ($(printf "%'d" "$mbox_messages") messages)" "$src/mbox"

# One message appended, then synced; find -newer over the same source beside it.
ow="" oc="" rw="" rc=""
for ((i = 0; i < runs; i++)); do
  message $((mbox_messages + i)) >>"$src/mbox/Inbox"
  timed find "$src/mbox" -newer "$work/device/stores/sync.db"
  rw+=" $t_wall" rc+=" $t_cpu"
  timed "$kd" sync "$work/device"
  ow+=" $t_wall" oc+=" $t_cpu"
  grep -q "1 message imported" "$work/output" || { echo "append $i: unexpected sync output:" >&2; cat "$work/output" >&2; }
done
add_row "one message appended to the mbox" "$ow" "$oc" "\`find -newer sync.db\`" "$rw" "$rc"

load_after=$(cut -d' ' -f1-3 /proc/loadavg)
echo
echo "bench/sync/sync-bench.sh $files $mbox_mb $runs: $(nproc) cores, load average $load_before at the start, $load_after at the end"
echo
echo "Ratios: the median of the rounds' ratios (ours and the reference run one after the other in each round)."
echo
echo "| step | kovra-device sync (median) | reference | reference (median) | ours/reference, wall | CPU | runs |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "stat calls of a no-change sync of the $(printf "%'d" "$files") loose files: $stat_calls (strace -c)"
