#!/usr/bin/env bash
# The whole program under Xvfb against the sandbox, signed in as 1001 and
# left alone: how long to its first window, how long from Sign In to the main
# window, then idle CPU over a while and PSS/RSS of the program and of its
# engine process. The start-up's "Sound Card Not Detected " box is closed
# with a Return sent to its window, as automation tools do.
#
#   idle.sh BUILD_DIR [real|fake] [idle seconds, 60]
#
# "fake" loads the recording stand-in engine (it confirms every
# registration and starts no engine process); "real" the engine library.
# The operator service and Kamailio run in both cases, on the ports built
# into the program.
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
engine=${2:-real}
idle=${3:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb xdotool python3; do
  command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
port_of() { sed -n "s/.*$1 = \"http:\/\/[^:]*:\([0-9]*\).*/\1/p" "$build/generated/Deployment.h"; }

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")

# The program's working folder: the build's, or a copy of it whose engine
# library is the stand-in.
folder=$build/bin
if [[ $engine == fake ]]; then
  folder=$work/bin
  mkdir "$folder"
  for file in "$build"/bin/*; do ln -s "$file" "$folder/"; done
  ln -sf "$build/fake_engine/Kestrovia.so" "$folder/Kestrovia.so"
  # A copy, not a link: the program looks for its files beside its own
  # binary first, and a link would lead it back to the real engine library.
  rm "$folder/kestrovia" && cp "$build/bin/kestrovia" "$folder/kestrovia"
  export KESTROVIA_FAKE_ENGINE_ANSWER=200
fi
mkdir -p "$work/build" "$work/home/data" "$work/home/run"
chmod 700 "$work/home/run"
ln -s "$build/bin" "$work/build/bin"
export XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/home/run HOME=$work/home
export QT_QPA_PLATFORM=xcb KESTROVIA_ENGINE_FILE_AUDIO=1 ASAN_OPTIONS=detect_leaks=0
export KESTROVIA_SIP_PORT=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export KESTROVIA_PROVISIONING_PORT=$(port_of kProvisioningUrl)
export KESTROVIA_WEB_PORT=$(port_of kWebServiceUrl)

window_of() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1\$" && { echo "$id"; return; }
  done
}
wait_window() {
  local id
  for _ in $(seq 3000); do
    id=$(window_of "$1")
    [[ -n $id ]] && { echo "$id"; return; }
    sleep 0.01
  done
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
memory() { awk '/^Pss:/ {pss = $2} /^Rss:/ {rss = $2} END {printf "PSS %d kB RSS %d kB", pss, rss}' "/proc/$1/smaps_rollup"; }

# The sandbox prints its banner before it starts the program.
(cd "$folder" && exec "$root/sandbox/start" "$work/build" -- ./kestrovia) >"$work/run.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do grep -q "^Demo accounts" "$work/run.log" && break; sleep 0.05; done
launched=$(now_ms)
signin=$(wait_window 320x420)
[[ -n $signin ]] || { echo "no sign-in window" >&2; tail "$work/run.log" >&2; exit 1; }
echo "launch to sign-in window: $(($(now_ms) - launched)) ms (polled every 10 ms)"
xdotool mousemove --window "$signin" 159 207 click 1 type 1001
xdotool mousemove --window "$signin" 159 263 click 1 type demo1001
clicked=$(now_ms)
xdotool mousemove --window "$signin" 159 331 click 1
box=$(wait_window '2[0-9][0-9]x84')
[[ -n $box ]] && xdotool key --window "$box" Return
[[ -n $(wait_window 320x660) ]] || { echo "no main window" >&2; exit 1; }
echo "Sign In to main window: $(($(now_ms) - clicked)) ms (including the start-up box)"

program=$(pgrep -P "$(pgrep -f "sandbox/start $work/build" | head -n 1)" -x kestrovia || true)
[[ -n $program ]] || { echo "program not found" >&2; exit 1; }
sleep 5
processes=("$program" $(pgrep -P "$program" || true))
hz=$(getconf CLK_TCK)
declare -A before
for pid in "${processes[@]}"; do before[$pid]=$(ticks "$pid"); done
sleep "$idle"
for pid in "${processes[@]}"; do
  name=$(cat "/proc/$pid/comm")
  used=$(($(ticks "$pid") - before[$pid]))
  awk -v n="$name" -v t="$used" -v hz="$hz" -v s="$idle" -v m="$(memory "$pid")" \
    'BEGIN {printf "%s (%s engine): idle CPU %.3f %% over %d s, %s\n", n, "'"$engine"'", 100 * t / hz / s, s, m}'
done
