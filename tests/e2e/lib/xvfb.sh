# Shared by the end-to-end checks that run kovla under a virtual X server.
# Sourced; the caller sets `set -uo pipefail` and may set KOVLA_STOP_SIGNAL.
#   xvfb_setup EXE TOOL...  a temporary folder with the program and its data
#                           file, a server on a free display; exits when a tool
#                           is missing
#   start_kovla             the program on that display, logging to log.txt
#   check CMD...            counts CMD's success or failure
dir=$(mktemp -d)
xvfb_pid=""
kovla_pid=""
passed=0
failed=0
: "${KOVLA_STOP_SIGNAL:=TERM}"

cleanup() {
  [ -n "$kovla_pid" ] && kill -"$KOVLA_STOP_SIGNAL" "$kovla_pid" 2>/dev/null && wait "$kovla_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}

xvfb_setup() {
  local exe="$1"
  shift
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "FAILED: $tool missing (tools/setup installs it)"
      echo "0 passed, 1 failed"
      exit 1
    fi
  done
  cp "$exe" "$dir/kovla"
  cp "$(dirname "$exe")/data.win" "$dir/data.win"
  cp "$(dirname "$exe")/libdllextension.so" "$dir/libdllextension.so"
  cd "$dir" || exit 1

  # The server picks a free display itself and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -wr -nolisten tcp 3>display.txt 2>xvfb.log &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s display.txt ] && break
    sleep 0.1
  done
  check test -s display.txt
  export DISPLAY=":$(head -n1 display.txt)"
  unset WAYLAND_DISPLAY
}

start_kovla() {
  # The X11 video driver brings in the system's D-Bus library, whose one-time
  # connection buffer the leak checker would count against us.
  echo "leak:libdbus-1.so" > lsan.supp
  export LSAN_OPTIONS="suppressions=$dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  # Copies run side by side here (parallel tests, other users of the machine);
  # /autoRestart keeps the start-up from asking about them.
  SDL_VIDEODRIVER=x11 ./kovla -output log.txt /autoRestart > stdout.txt 2>&1 &
  kovla_pid=$!
}
