#!/usr/bin/env bash
# Idle cost of the main screens: for each screen the app is started signed in
# against the local stand-in service, on that screen, and left alone; then,
# over 10 s, the process's CPU time (user + system, as % of one core), the
# frames it drew and the load average are taken; then, once the app has
# gone without input for longer than its ambience waits before it rests
# (6 s of ticking), the same again ("alone"); then the same with the
# window minimised (or, with no window manager on the display, unmapped).
#
#   bench/idle/idle_bench.sh [build dir] [screens...]
#     build dir  default build/app if it has the program, else build/test
#     screens    default: /home /focus /cet /ai-chat /acheng /statistics
#                /community /courses
#   Needs a display (DISPLAY, e.g. an Xvfb server) and xdotool, curl, python3.
#   IDLE_SETTLE (s, default 8), IDLE_SPAN (s, default 10) and IDLE_ALONE
#   (s from the first page to the "alone" span, default 30) change the waits.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${1:-}"
if [ -z "$build" ]; then
  if [ -x build/app/runner/brenmoor ]; then build=build/app; else build=build/test; fi
fi
shift || true
screens=("$@")
[ ${#screens[@]} -gt 0 ] || screens=(/home /focus /cet /ai-chat /acheng /statistics /community /courses)
settle="${IDLE_SETTLE:-8}"
span="${IDLE_SPAN:-10}"
alone_after="${IDLE_ALONE:-30}"
app="$build/runner/brenmoor"
standin="$build/tools/standin/brenmoor-standin"
[ -x "$app" ] && [ -x "$standin" ] || { echo "idle_bench: no $app or $standin" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "idle_bench: no DISPLAY" >&2; exit 1; }

work="$(mktemp -d)"
standin_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$standin" --port 0 >"$work/standin.out" 2>/dev/null &
standin_pid=$!
address=""
for _ in $(seq 1 400); do
  address="$(sed -n 's/^LISTENING \(127\.0\.0\.1:[0-9]*\)$/\1/p' "$work/standin.out")"
  [ -n "$address" ] && break
  sleep 0.05
done
[ -n "$address" ] || { echo "idle_bench: the stand-in did not start" >&2; exit 1; }
base="http://$address"

# The demo student's session, as the preference file holds it (the app moves
# the tokens into the protected store, or keeps them for the run).
curl -sf -H 'Content-Type: application/json' -d '{"phone":"13800138000","password":"chengyu2024"}' \
  "$base/api/auth/login" >"$work/login.json" || { echo "idle_bench: sign-in failed" >&2; exit 1; }
python3 - "$work/login.json" "$work/prefs.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))["data"]
json.dump({"is_logged_in": True, "user_id": data.get("userId"), "user_role": data.get("role"),
           "user_uid": data.get("uid"), "access_token": data["token"],
           "refresh_token": data.get("refreshToken")}, open(sys.argv[2], "w"))
PY

hz="$(getconf CLK_TCK)"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
frames() { grep -c "frame drawn" "$1" || true; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
have_wm() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# One span of `span` seconds: "cpu% frames load".
measure() {
  local pid="$1" log="$2" t0 f0 t1 f1
  t0="$(cpu_ticks "$pid")"
  f0="$(frames "$log")"
  sleep "$span"
  t1="$(cpu_ticks "$pid")"
  f1="$(frames "$log")"
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$span" 'BEGIN { printf "%.1f\n", (b - a) * 100 / hz / s }'
  echo "$((f1 - f0))"
}

echo "idle bench: $app, $(nproc) cores, load before $(load), $(date -u '+%Y-%m-%d %H:%M UTC')"
if have_wm; then hide_how="minimised"; else hide_how="unmapped (no window manager)"; fi
printf '%-12s %10s %8s   %11s %8s   %12s %8s   %s\n' screen "cpu% idle" frames "cpu% alone" frames \
  "cpu% hidden" frames "load (1 5 15)"
for screen in "${screens[@]}"; do
  root="$work/run"
  rm -rf "$root"
  mkdir -p "$root/data/Brenmoor/Brenmoor" "$root/run"
  chmod 700 "$root/run"
  cp "$work/prefs.json" "$root/data/Brenmoor/Brenmoor/shared_preferences.json"
  log="$root/app.log"
  # No session bus: the tokens stay in memory for the run, and no keyring
  # prompt (a window of its own) takes the activation from the app.
  DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus" NO_AT_BRIDGE=1 \
    XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/run" BM_START="$screen" \
    BM_API_BASE="$base/api" BM_USAGE_BASE="$base" \
    QT_LOGGING_RULES="bm.startup.debug=true;bm.frames.debug=true" \
    "$app" >/dev/null 2>"$log" &
  app_pid=$!
  # A page of the shell's stack logs its first frame; the workbench, which
  # fills the window instead, does not: for it, ten seconds of drawn frames.
  ready=""
  for i in $(seq 1 1200); do
    grep -q "first page drawn" "$log" && { ready=1; break; }
    [ "$i" -ge 200 ] && grep -q "frame drawn" "$log" && { ready=1; break; }
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$ready" ]; then
    echo "$screen: no first page" >&2
    kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; app_pid=""
    continue
  fi
  first_page=$SECONDS
  sleep "$settle"
  mapfile -t shown < <(measure "$app_pid" "$log")
  left=$((alone_after - (SECONDS - first_page)))
  [ "$left" -gt 0 ] && sleep "$left"
  mapfile -t alone < <(measure "$app_pid" "$log")
  window="$(xdotool search --pid "$app_pid" --onlyvisible 2>/dev/null | head -n1 || true)"
  hidden=("-" "-")
  if [ -n "$window" ]; then
    if have_wm; then xdotool windowminimize "$window"; else xdotool windowunmap "$window"; fi
    sleep 2
    mapfile -t hidden < <(measure "$app_pid" "$log")
  fi
  printf '%-12s %10s %8s   %11s %8s   %12s %8s   %s\n' "$screen" "${shown[0]}" "${shown[1]}" "${alone[0]}" \
    "${alone[1]}" "${hidden[0]}" "${hidden[1]}" "$(load)"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
done
echo "load after $(load); hidden = $hide_how"
