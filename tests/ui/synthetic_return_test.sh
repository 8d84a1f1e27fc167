#!/usr/bin/env bash
# The real program under Xvfb against the sandbox, driven as automation and
# remote-desktop tools do: the start-up's "Sound Card Not Detected " box is
# closed with a Return sent to the box's window. Both halves of the key must
# reach the box (else the X server holds Return down and repeats it into the
# main window for ever); the program then idles, and one Return after two
# clicks on "0" places one call.
#
#   synthetic_return_test.sh BUILD_DIR SANDBOX_DIR PROVISIONING_PORT WEB_PORT
set -euo pipefail
build=$1 sandbox=$2 provisioning_port=$3 web_port=$4

for tool in Xvfb xdotool sqlite3 python3; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
for port in "$provisioning_port" "$web_port"; do
  port_taken "$port" && { echo "SKIP: port $port is in use (a sandbox is running)"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $1"
  tail -n 20 "$work/run.log" 2>/dev/null || true
  exit 1
}

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")

# A build folder of its own, so the sandbox's databases are this test's.
mkdir -p "$work/build" "$work/home/data" "$work/home/run"
chmod 700 "$work/home/run"
ln -s "$build/bin" "$work/build/bin"
sip_port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/home/run HOME=$work/home
export QT_QPA_PLATFORM=xcb KESTROVIA_ENGINE_FILE_AUDIO=1 ASAN_OPTIONS=detect_leaks=0
export KESTROVIA_SIP_PORT=$sip_port KESTROVIA_PROVISIONING_PORT=$provisioning_port
export KESTROVIA_WEB_PORT=$web_port
(cd "$build/bin" && exec "$sandbox/start" "$work/build" -- ./kestrovia) >"$work/run.log" 2>&1 &
pids+=($!)

# window_of WIDTHxHEIGHT: the id of the first shown window of that size.
window_of() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1\$" && { echo "$id"; return; }
  done
}
wait_window() {
  local id
  for _ in $(seq 120); do
    id=$(window_of "$1")
    [[ -n $id ]] && { echo "$id"; return; }
    sleep 0.25
  done
}
program_pid() {
  local pid
  for pid in $(pgrep -x kestrovia); do
    [[ $(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -c "^HOME=$work/home$") == 1 ]] && echo "$pid"
  done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
invites() { sqlite3 "$work/build/sandbox/operator.db" "select count(*) from acc where method='INVITE'"; }

signin=$(wait_window 320x420)
[[ -n $signin ]] || fail "no sign-in window"
xdotool mousemove --window "$signin" 159 207 click 1 type 1001
xdotool mousemove --window "$signin" 159 263 click 1 type demo1001
xdotool mousemove --window "$signin" 159 331 click 1

box=$(wait_window '2[0-9][0-9]x84')
if [[ -z $box ]]; then
  [[ -n $(window_of 320x660) ]] && { echo "SKIP: a sound card was found: no start-up box"; exit 77; }
  fail "no \"Sound Card Not Detected \" box"
fi
# xdotool sends the press while the box has the focus through XTEST and the
# release to the box's window; it fails when the box is gone by then.
xdotool key --window "$box" Return || fail "the box closed before Return was released"
main=$(wait_window 320x660)
[[ -n $main ]] || fail "no main window"
sleep 2
[[ -z $(window_of '2[0-9][0-9]x84') ]] || fail "a message box is open after the start-up box closed"

# A Return still repeating keeps the program busy; idle it uses next to no
# CPU. The bound only tells a loop from idling.
pid=$(program_pid)
[[ -n $pid ]] || fail "the program is not running"
before=$(cpu_ticks "$pid")
sleep 5
busy=$(($(cpu_ticks "$pid") - before))
echo "CPU ticks in 5 s after the synthetic Return: $busy"
((busy < 25)) || fail "the program keeps working after the start-up box: $busy ticks in 5 s"

calls=$(invites)
xdotool mousemove --window "$main" 159 476 click 1
sleep 0.3
xdotool mousemove --window "$main" 159 476 click 1
sleep 0.3
xdotool key Return
sleep 6
placed=$(($(invites) - calls))
echo "INVITEs after one Return: $placed"
((placed == 1)) || fail "one Return placed $placed calls"
echo "1 passed, 0 failed"
