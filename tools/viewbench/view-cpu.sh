#!/usr/bin/env bash
# Cost of the live View tab: the assistant's own CPU time while its View tab
# (in front after start-up) polls the simulated controller, measured from the
# process times the kernel keeps for it (/proc/PID/stat, user + system), not
# from the machine's load. The simulator runs as a separate process with its
# channels and voltage moving, so its work is not counted; the window is
# drawn on a private X server as on a desktop.
#
# Usage: tools/viewbench/view-cpu.sh [SECONDS] [BUILD_DIR]
#   SECONDS   measuring time after the warm-up (default 60)
#   BUILD_DIR a configured build with kelum-rivu and kelum-sim (default build/)
# Prints the CPU share of one core and the polls the simulator received.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build}"
warmup=8
bin="$build/bin"
for p in kelum-rivu kelum-sim; do
  [ -x "$bin/$p" ] || { echo "view-cpu: $bin/$p missing (build it first)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "view-cpu: Xvfb is needed" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid="" sim_pid="" app_pid=""
stop() { # a process of this script: asked first, then forced
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  [ -n "$app_pid" ] && stop "$app_pid"
  if [ -n "$sim_pid" ]; then
    { echo quit >&3; } 2>/dev/null || true
    exec 3>&- || true
    stop "$sim_pid"
  fi
  [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A fresh user: settings and data folders of its own.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME"

Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "view-cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb

link="$work/port"
mkfifo "$work/ctl"
"$bin/kelum-sim" --link "$link" <"$work/ctl" >>"$work/sim.out" 2>&1 &  # appends: the file is emptied before each question
sim_pid=$!
exec 3>"$work/ctl"
echo "animate ${KELUM_BENCH_ANIMATE:-on}" >&3
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
[ -e "$link" ] || { echo "view-cpu: the simulator did not come up" >&2; exit 1; }

KELUM_RIVU_PORT="$link" "$bin/kelum-rivu" >"$work/app.out" 2>&1 &
app_pid=$!

# Polls of the channel record the simulator has received so far.
rc_reads() {
  : >"$work/sim.out"
  echo frames >&3
  for _ in $(seq 50); do grep -aq "^ok" "$work/sim.out" && break; sleep 0.1; done
  grep -a "^ok" "$work/sim.out" | tr ' ' '\n' | grep -c '^021c$' || true
}
# User plus system time of the process, in clock ticks (fields 14 and 15).
cpu_ticks() {
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$app_pid/stat"
}

sleep "$warmup"
kill -0 "$app_pid" 2>/dev/null || { echo "view-cpu: the assistant ended:" >&2; cat "$work/app.out" >&2; exit 1; }
reads0=$(rc_reads)
t0=$(cpu_ticks)
start=$(date +%s.%N)
sleep "$seconds"
t1=$(cpu_ticks)
end=$(date +%s.%N)
reads1=$(rc_reads)

hz=$(getconf CLK_TCK)
awk -v t0="$t0" -v t1="$t1" -v hz="$hz" -v s="$start" -v e="$end" -v r0="$reads0" -v r1="$reads1" 'BEGIN {
  wall = e - s; cpu = (t1 - t0) / hz
  printf "assistant CPU: %.2f s in %.1f s = %.2f %% of one core\n", cpu, wall, 100 * cpu / wall
  printf "channel polls received: %d (%.1f per second)\n", r1 - r0, (r1 - r0) / wall
}'
if [ "$reads1" -le "$reads0" ]; then
  echo "view-cpu: the View tab did not poll; the figure is not valid" >&2
  exit 1
fi
