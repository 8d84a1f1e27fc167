#!/usr/bin/env bash
# Times the main window host from launch to the window shown (offscreen) and
# reads its idle RSS, over several runs. Usage: measure.sh <build dir> [runs]
set -euo pipefail
build=${1:?build dir}
runs=${2:-10}
host="$build/bin/mainwindow_host"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
shown=()
rss=()
for ((i = 0; i < runs; i++)); do
  output=$(KESTROVIA_LAUNCH_NS=$(date +%s%N) "$host" --idle-ms 1000)
  shown+=("$(awk '/^shown_ms/ {print $2}' <<<"$output")")
  rss+=("$(awk '/^idle_rss_kb/ {print $2}' <<<"$output")")
done
printf '%s\n' "${shown[@]}" | sort -n | awk '{a[NR]=$1} END {printf "shown_ms median %.1f min %.1f max %.1f (%d runs)\n", a[int((NR+1)/2)], a[1], a[NR], NR}'
printf '%s\n' "${rss[@]}" | sort -n | awk '{a[NR]=$1} END {printf "idle_rss_kb median %d min %d max %d\n", a[int((NR+1)/2)], a[1], a[NR]}'
