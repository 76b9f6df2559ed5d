# Sourced by the scripts that run the application: finding a display, a session bus and
# starting the demo site, done one way for all of them.

# Whether $DISPLAY names a display that answers. A screen suffix (":1.0") names the same
# server as ":1".
display_answers() {
  [ -n "${DISPLAY:-}" ] || return 1
  if command -v xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local number="${DISPLAY#*:}"
  [ -S "/tmp/.X11-unix/X${number%%.*}" ]
}

# Starts a private Xvfb on a free display number, its files in `workdir`, and points
# DISPLAY at it; sets xvfb_pid (the caller stops it). Fails when it gives no display
# within 10 s.
start_private_display() {
  local workdir="$1"
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "$0: no Xvfb (install the xvfb package)" >&2
    return 1
  fi
  # Xvfb chooses a free display itself and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$workdir/display" 2>"$workdir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$workdir/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "$0: Xvfb did not start:" >&2
      cat "$workdir/xvfb.log" >&2
      return 1
    fi
    sleep 0.05
  done
  if [ ! -s "$workdir/display" ]; then
    echo "$0: Xvfb gave no display within 10 s" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$workdir/display" | tr -d '[:space:]')"
}

# Prints the wrapper that gives a command a private session bus and keyring (gone when it
# ends) when the user has no session bus; prints nothing when there is one.
session_wrapper() {
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; then
    echo scripts/with-keyring.sh
  fi
}

# Starts the demo site program with the arguments after `log`, its output going to `log`,
# and waits (10 s at most) for the address it announces. Sets demo_pid and site.
start_demo_site() {
  local program="$1" log="$2"
  shift 2
  "$program" "$@" >"$log" 2>&1 &
  demo_pid=$!
  for _ in $(seq 1 200); do
    grep -q '^Parvela demo site: ' "$log" && break
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.05
  done
  site="$(sed -n 's/^Parvela demo site: //p' "$log")"
  if [ -z "$site" ]; then
    echo "$0: the demo site did not start:" >&2
    cat "$log" >&2
    return 1
  fi
}
