#!/usr/bin/env bash
# scripts/run.sh as a new user meets it, in a private home, one row per
# situation: one line per phase, the assistant's console output in a log
# file in its data folder, and, when the assistant fails (here always: a
# display platform that does not exist), the log's path again with its last
# lines and the assistant's status. The web stand-in serves the simulated
# controller only: it starts with the simulator and with nothing else (not
# with KELUM_NO_SIM=1, not beside a controller plugged in), and then one
# line says where the online services go; it is said to be started only
# when it answers where the assistant asks; when something else already
# answers there, one line says that the services go to it. A stop the user
# asks for (Ctrl+C in the terminal, SIGINT or SIGTERM to run.sh, a closed
# terminal's hang-up) says so in one line, a crash of the assistant shows
# its log, and either way nothing of the run is left. JOBS sets the build's
# jobs; a bad value stops run.sh and test.sh before anything runs. A build
# folder configured for the widget-free parts only is refused in one line.
#   run_script.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
work=$(mktemp -d)
holder_pid=""
answer_pid=""
trap 'for p in $holder_pid $answer_pid; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
# The assistant is made to crash below: no core files.
ulimit -c 0

row=""
home=""
run_pid=""
terminal=""
fail() {
  echo "run_script: $row: $*" >&2
  echo "--- output:" >&2
  cat "$home/out" >&2
  if [ -s "$home/left" ]; then echo "--- processes left:" >&2; cat "$home/left" >&2; fi
  # A row started as from a terminal has a process group of its own.
  if [ -n "$terminal" ] && [ -n "$run_pid" ]; then kill -KILL -- "-$run_pid" 2>/dev/null; fi
  exit 1
}

# A cmake ahead of the real one on the rows' PATH: each call's arguments go
# to the file KELUM_TEST_CMAKE_LOG names. With KELUM_TEST_CMAKE=refuse it
# runs nothing and fails; with KELUM_TEST_CMAKE=hold a build never ends
# (until it is stopped), and the file named with ".held" added says it began.
real_cmake=$(command -v cmake)
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<WRAPPER
#!/usr/bin/env bash
echo "\$*" >>"\${KELUM_TEST_CMAKE_LOG:-/dev/null}"
case "\${KELUM_TEST_CMAKE:-}:\$1" in
  refuse:*) exit 1 ;;
  hold:--build) : >"\$KELUM_TEST_CMAKE_LOG.held"; exec sleep 600 ;;
esac
exec "$real_cmake" "\$@"
WRAPPER
chmod +x "$work/bin/cmake"

# A port where nothing listens; the one in $fixed_port when set.
free_port() {
  if [ -n "${fixed_port:-}" ]; then echo "$fixed_port"; return; fi
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
listening() { (exec 4<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A folder of USB devices as the kernel lists them: one device per
# "VENDOR:PRODUCT" argument.
usb_folder() {
  local dir=$1 n=0 id
  shift
  mkdir -p "$dir"
  for id in "$@"; do
    n=$((n + 1))
    mkdir -p "$dir/1-$n"
    echo "${id%%:*}" >"$dir/1-$n/idVendor"
    echo "${id##*:}" >"$dir/1-$n/idProduct"
  done
}

# start_row NAME [VARIABLE=VALUE ...]: starts run.sh in the background in a
# home of its own with these variables (a display platform that does not
# exist unless they name one), the configuration address on a loopback port
# where nothing listens (on the address in $host, 127.0.0.1 when unset), its
# cmake calls in $home/cmake-calls; sets run_pid, port and url. With
# terminal=1 it starts as a terminal starts a command: in a process group of
# its own (its process ID), SIGINT and SIGQUIT at their defaults.
start_row() {
  row=$1
  shift
  home="$work/$row"
  mkdir -p "$home"
  port=$(free_port)
  url="http://${host:-127.0.0.1}:$port/kelum-rivu/config.xml"
  local as_terminal=() group=()
  if [ -n "$terminal" ]; then
    as_terminal=(--default-signal=INT,QUIT)
    group=(setsid)
  fi
  env -u KELUM_LOG_STDOUT -u KELUM_NO_SIM -u KELUM_NO_WEB -u KELUM_RIVU_PORT -u KELUM_USB_DEVICES -u JOBS \
    "${as_terminal[@]}" PATH="$work/bin:$PATH" KELUM_TEST_CMAKE_LOG="$home/cmake-calls" \
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" \
    KELUM_BUILD_DIR="$build" KELUM_SERVER_CONFIG_URL="$url" QT_QPA_PLATFORM=kelum-no-such-platform \
    "$@" "${group[@]}" bash "$src/scripts/run.sh" >"$home/out" 2>&1 &
  run_pid=$!
}

# run_row NAME [VARIABLE=VALUE ...]: start_row, then waits for run.sh to end;
# sets status.
run_row() {
  start_row "$@"
  wait "$run_pid"
  status=$?
}

# wait_until DESCRIPTION COMMAND...: waits for the command to succeed, up to
# the tests' shared bound for an expected event (30 s, tests/WaitBound.h).
wait_until() {
  local what=$1 i
  shift
  for i in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  fail "no $what within 30 s"
}

has_line() { grep -qxF "$1" "$home/out" || fail "no line: $1"; }
no_line() { ! grep -qF "$1" "$home/out" || fail "a line holds: $1"; }
# A process that is gone, or a zombie nobody has reaped yet.
gone() { ! grep -q '^State:[[:space:]]*[^Z]' "/proc/$1/status" 2>/dev/null; }
# The cmake call that built the programs.
build_call() { grep -- "^--build $build " "$home/cmake-calls"; }

# The stand-in is not started: neither run.sh's line nor the stand-in's own
# first line appears, and nothing listens at the address; one line says
# why and where the services go.
no_stand_in() {
  no_line "local stand-in started"
  no_line "kelum-websim: configuration at"
  ! listening "$port" || fail "something listens at $url"
  has_line "run: no local web stand-in ($1); the online services go to $url, where no service answers"
}

# --- the assistant fails: its log, its status ------------------------------
run_row failing-assistant KELUM_NO_SIM=1 KELUM_NO_WEB=1
log="$home/data/QOX/KELUM-Rivu/kelum-rivu.log"
[ "$status" -ne 0 ] || fail "exit status 0 for a failed assistant"
for line in "run: configuring $build" "run: building" "run: starting the assistant; its log: $log" \
            "run: the assistant ended with status $status; its log: $log"; do
  has_line "$line"
done
[ -s "$log" ] || fail "no log at $log"
grep -q "kelum-no-such-platform" "$log" || fail "the assistant's own output is not in its log"
# The log's last lines follow the second mention of its path.
last=$(tail -n 1 "$log")
tail -n 1 "$home/out" | grep -qxF "$last" || fail "the log's last line is not shown"
no_stand_in "it serves the simulated controller only"
# JOBS unset: as many build jobs as processors.
[ "$(build_call)" = "--build $build -j$(nproc) --target kelum-rivu kelum-sim kelum-websim" ] \
  || fail "not built with -j$(nproc): $(build_call)"

# --- KELUM_BUILD_DIR names a tree of the widget-free parts only (as the test
# script's build-asan): one line says so, nothing is built or started -------
"$real_cmake" -S "$src" -B "$work/link-only" -DKELUM_LINK_ONLY=ON >/dev/null 2>&1 \
  || { row=link-only-tree; home=$work; : >"$work/out"; fail "cannot configure a link-only tree"; }
run_row link-only-tree KELUM_NO_SIM=1 KELUM_NO_WEB=1 KELUM_BUILD_DIR="$work/link-only"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
has_line "run: $work/link-only is configured with KELUM_LINK_ONLY=ON (the widget-free parts only); name another folder in KELUM_BUILD_DIR"
no_line "run: building"
no_line "run: starting"
! grep -q -- "^--build" "$home/cmake-calls" || fail "a build was started"

# --- KELUM_NO_SIM=1: no simulator, so no stand-in either --------------------
usb_folder "$work/usb-none"
run_row no-simulator KELUM_NO_SIM=1 KELUM_USB_DEVICES="$work/usb-none"
no_line "run: starting the simulator"
no_stand_in "it serves the simulated controller only"

# --- a controller plugged in: neither is started ----------------------------
usb_folder "$work/usb-controller" 1d6b:0002 fff0:0008
run_row controller-plugged-in KELUM_USB_DEVICES="$work/usb-controller"
no_line "run: starting the simulator"
no_stand_in "it serves the simulated controller only"

# --- no controller: the simulator and the stand-in, both stopped at the end -
usb_folder "$work/usb-other" 1d6b:0002 fff0:0009
run_row simulator KELUM_USB_DEVICES="$work/usb-other"
grep -q "^run: starting the simulator (no controller plugged in); its port: " "$home/out" \
  || fail "the simulator was not started"
has_line "run: no web service at $url; local stand-in started (demo account demo@kelum.test, password in the README)"
has_line "kelum-websim: configuration at $url"
! listening "$port" || fail "the stand-in still listens at $url"

# --- the simulator ends before the assistant (it crashed, or was stopped):
# run.sh still ends with the assistant's own status --------------------------
start_row simulator-gone-first KELUM_USB_DEVICES="$work/usb-other" KELUM_NO_WEB=1 QT_QPA_PLATFORM=offscreen
wait_until "assistant started" grep -q "^run: starting the assistant" "$home/out"
wait_until "assistant process" pgrep -P "$run_pid" -x kelum-rivu >/dev/null
sim_pid=$(pgrep -P "$run_pid" -x kelum-sim) || fail "no simulator beside the assistant"
kill "$sim_pid"
# Gone, or a zombie its parent has not reaped yet: either way its end of the
# control channel is closed.
wait_until "end of the simulator" gone "$sim_pid"
pkill -TERM -P "$run_pid" -x kelum-rivu || fail "the assistant is gone before it was stopped"
wait "$run_pid"
status=$?
if [ "$status" -eq 0 ]; then
  no_line "run: the assistant ended with status"
else
  has_line "run: the assistant ended with status $status; its log: $home/data/QOX/KELUM-Rivu/kelum-rivu.log"
fi

# --- the simulator with KELUM_NO_WEB=1: no stand-in -------------------------
run_row simulator-no-web KELUM_USB_DEVICES="$work/usb-other" KELUM_NO_WEB=1
grep -q "^run: starting the simulator" "$home/out" || fail "the simulator was not started"
no_stand_in "KELUM_NO_WEB=1"

# --- the simulator, the address on a loopback address the stand-in does not
# listen on: it would answer where the assistant never asks ----------------
host=127.0.0.2 run_row simulator-other-loopback KELUM_USB_DEVICES="$work/usb-other"
grep -q "^run: starting the simulator" "$home/out" || fail "the simulator was not started"
no_line "local stand-in started"
no_line "kelum-websim: configuration at"

# --- JOBS: the build's jobs; a bad value stops run.sh (and test.sh, which
# reads it by the same rule) before anything is installed or built ----------
run_row jobs KELUM_NO_SIM=1 KELUM_NO_WEB=1 JOBS=3
[ "$(build_call)" = "--build $build -j3 --target kelum-rivu kelum-sim kelum-websim" ] \
  || fail "not built with -j3: $(build_call)"
for value in 0 -1 abc "2 3" 1.5 10000 " 4"; do
  for script in run test; do
    row="bad JOBS \"$value\" for $script.sh"
    home="$work/jobs-bad-$script"
    rm -rf "$home"
    mkdir -p "$home"
    # Whatever else happens, nothing is built: every cmake call fails.
    env PATH="$work/bin:$PATH" KELUM_TEST_CMAKE=refuse KELUM_TEST_CMAKE_LOG="$home/cmake-calls" \
      HOME="$home" KELUM_BUILD_DIR="$home/build" JOBS="$value" \
      bash "$src/scripts/$script.sh" >"$home/out" 2>&1 </dev/null
    status=$?
    [ "$status" -eq 2 ] || fail "exit status $status, not 2"
    [ "$(cat "$home/out")" = "$script: JOBS must be a whole number from 1 to 9999, not \"$value\"" ] \
      || fail "not the one line that says so"
    [ ! -e "$home/cmake-calls" ] || fail "cmake ran: $(cat "$home/cmake-calls")"
  done
done

# --- something already listens at the address (a stand-in started by hand
# or by another run, say): no stand-in is started, and one line says that
# the services go to it, with the simulator and beside a controller alike,
# the host written in any case --
answered="$work/answered.pid"
python3 -c 'import os, socket, sys
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16)
print(s.getsockname()[1], flush=True)
open(sys.argv[1] + ".tmp", "w").write(str(os.getpid())); os.rename(sys.argv[1] + ".tmp", sys.argv[1])
while True: s.accept()[0].close()' "$answered" >"$work/answered-port" &
wait_until "listener" test -s "$answered"
answer_pid=$(cat "$answered")
for answered_case in usb-other usb-controller usb-other:LOCALHOST; do
  usb=${answered_case%%:*}
  named=""
  [ "$usb" = "$answered_case" ] || named=${answered_case#*:}
  host=$named fixed_port=$(cat "$work/answered-port") run_row "answered-${answered_case/:/-}" KELUM_USB_DEVICES="$work/$usb"
  has_line "run: something already listens at $url; the online services go to it (no local stand-in started)"
  no_line "local stand-in started (demo account"
  no_line "kelum-websim: configuration at"
  no_line "run: no local web stand-in"
  no_line "did not start"
done
kill "$answer_pid"
answer_pid=""

# --- a stop, as the user asks for one, or a crash, while the assistant runs
# beside the simulator and the stand-in (run.sh started as from a terminal),
# logged in with a remembered login, its web views open. A stop says so in
# one line, run.sh's last, with the shell's status for the signal; a crash
# shows the assistant's status and its log, after a stop as well. Either
# way the assistant, the simulator and the stand-in are gone when run.sh has
# ended and the port link is removed; the web views' helper processes end
# with the assistant, and then nothing of the process group is left.
#   stop_row NAME HOW STATUS
#     ctrl-c      SIGINT to the whole process group, as the terminal's Ctrl+C
#     int, term   SIGINT or SIGTERM to run.sh alone
#     hup         SIGHUP to the whole process group, as a closed terminal
#     segv, abrt  the assistant crashes
#     segv+term   the assistant crashes, and run.sh is sent SIGTERM at once
# Whether nothing of the process group of a run.sh started as from a
# terminal is left (the processes that are, listed in $home/left).
group_gone() {
  local p
  : >"$home/left"
  for p in $(pgrep -g "$run_pid"); do
    gone "$p" || echo "$p $(cat "/proc/$p/cmdline" 2>/dev/null | tr '\0' ' ')" >>"$home/left"
  done
  [ ! -s "$home/left" ]
}
stop_row() {
  local how=$2 want=$3 app sim web p line
  # The demo account, remembered: the assistant logs in at its start and
  # opens the newsletter and the software update, with their web views.
  mkdir -p "$work/$1/config/QOX"
  printf '[General]\nremember=true\nemailAddress=demo@kelum.test\nPassword=%s\n' \
    "$(printf demo | md5sum | cut -d' ' -f1)" >"$work/$1/config/QOX/KELUM-Rivu.conf"
  terminal=1 start_row "$1" KELUM_USB_DEVICES="$work/usb-other" QT_QPA_PLATFORM=offscreen
  terminal=1
  wait_until "assistant started" grep -q "^run: starting the assistant" "$home/out"
  wait_until "assistant process" pgrep -P "$run_pid" -x kelum-rivu >/dev/null
  app=$(pgrep -P "$run_pid" -x kelum-rivu)
  wait_until "web views' helper processes" pgrep -P "$app" -f QtWebEngineProcess >/dev/null
  sim=$(pgrep -P "$run_pid" -x kelum-sim) || fail "no simulator"
  web=$(pgrep -P "$run_pid" -x kelum-websim) || fail "no stand-in"
  [ "$(ps -o pgid= -p "$run_pid" | tr -d ' ')" = "$run_pid" ] || fail "run.sh has no process group of its own"
  compgen -G "$home/kelum-sim-port.*" >/dev/null || fail "no port link"
  listening "$port" || fail "the stand-in does not answer"
  case $how in
    ctrl-c) kill -INT -- "-$run_pid" ;;
    int) kill -INT "$run_pid" ;;
    term) kill -TERM "$run_pid" ;;
    hup) kill -HUP -- "-$run_pid" ;;
    segv) kill -SEGV "$app" ;;
    abrt) kill -ABRT "$app" ;;
    segv+term) kill -SEGV "$app"; kill -TERM "$run_pid" ;;
  esac
  wait_until "end of run.sh" gone "$run_pid"
  wait "$run_pid"
  status=$?
  for p in "$app" "$sim" "$web"; do
    gone "$p" || fail "process $p ($(cat "/proc/$p/comm")) is left"
  done
  wait_until "end of every process of the run's group" group_gone
  ! compgen -G "$home/kelum-sim-port.*" >/dev/null || fail "the port link is left"
  ! listening "$port" || fail "the stand-in still listens at $url"
  [ "$status" -eq "$want" ] || fail "exit status $status, not $want"
  log="$home/data/QOX/KELUM-Rivu/kelum-rivu.log"
  case $how in
    ctrl-c|int|term|hup)
      line="run: stopped (SIG$(kill -l "$want"))"
      [ "$(tail -n 1 "$home/out")" = "$line" ] || fail "the last line is not: $line"
      # Of run.sh's own lines, only that one follows the assistant's start.
      [ "$(sed -n '/^run: starting the assistant/,$p' "$home/out" | grep -c '^run:')" = 2 ] \
        || fail "more than the one line after the assistant's start"
      no_line "run: the assistant ended with status"
      ;;
    *)
      has_line "run: the assistant ended with status $want; its log: $log"
      # The lines shown are the log's (the web views' helpers, ending after
      # the assistant, may add to it later).
      local shown
      shown=$(sed -n "/^run: the log's last lines:\$/,\$p" "$home/out" | tail -n +2 | grep -v '^$')
      [ -n "$shown" ] || fail "no lines of the log are shown"
      while IFS= read -r line; do
        grep -qxF -- "$line" "$log" || fail "a line shown is not the log's: $line"
      done <<<"$shown"
      no_line "run: stopped"
      ;;
  esac
  terminal=""
  run_pid=""
}
stop_row stop-ctrl-c ctrl-c 130
stop_row stop-sigint-to-script int 130
stop_row stop-sigterm-to-script term 143
stop_row stop-hangup hup 129
stop_row crash-segv segv 139
stop_row crash-abrt abrt 134
stop_row crash-while-stopped segv+term 139

# --- Ctrl+C while the programs are built: the build ends, and so does the
# run, with the one line -------------------------------------------------
terminal=1 start_row stop-in-build KELUM_USB_DEVICES="$work/usb-other" KELUM_TEST_CMAKE=hold
terminal=1
wait_until "build under way" test -e "$home/cmake-calls.held"
kill -INT -- "-$run_pid"
wait_until "end of run.sh" gone "$run_pid"
wait "$run_pid"
status=$?
group_gone || fail "processes of the run's group are left"
[ "$status" -eq 130 ] || fail "exit status $status, not 130"
[ "$(tail -n 1 "$home/out")" = "run: stopped (SIGINT)" ] || fail "the last line is not: run: stopped (SIGINT)"
no_line "run: starting the simulator"
terminal=""
run_pid=""

# --- the simulator, the stand-in cannot listen (its port bound by another
# program that does not listen): it is not said to be started --------------
holder="$work/holder.pid"
rm -f "$holder"
python3 -c 'import os, socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
open(sys.argv[1] + ".tmp", "w").write(str(os.getpid())); os.rename(sys.argv[1] + ".tmp", sys.argv[1])
time.sleep(600)' "$holder" >"$work/held-port" &
wait_until "port holder" test -s "$holder"
holder_pid=$(cat "$holder")
held=$(cat "$work/held-port")
free_port() { echo "$held"; }
run_row simulator-port-held KELUM_USB_DEVICES="$work/usb-other"
grep -q "^run: starting the simulator" "$home/out" || fail "the simulator was not started"
no_line "local stand-in started"
grep -q "^kelum-websim: cannot listen on 127.0.0.1:$port" "$home/out" || fail "the stand-in did not say why"
has_line "run: the local stand-in did not start; the online services go to $url, where no service answers"
exit 0
