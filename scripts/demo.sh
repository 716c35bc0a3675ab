#!/usr/bin/env bash
# Installs what is missing, builds the runner, the demo server and the demo game's content, starts
# the server on free loopback ports and plays the demo game (examples/demo) against it:
#   - in a window when there is a display ($DISPLAY or $WAYLAND_DISPLAY): play until you close it;
#   - otherwise (or with --headless) headless, in real time, replaying the round of
#     examples/demo/play-round.txt, bounded by a frame count, with screenshots and the sound
#     written to files.
# Every run gets a folder of its own under build/demo-runs/ (named at the end) with the transcript
# (what the player did and saw, as the scripts print it), the logs, and the pictures and sound of a
# headless run. The server is stopped however the run ends. Options after --headless, or all
# options without it, go to gameclient.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

headless=0
if [ "${1:-}" = "--headless" ]; then
  headless=1
  shift
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then headless=1; fi

scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
# The runner, the server, and the demo's two releases (examples/demo/build.sh, signed with a key
# pair made in build/examples/demo/keys on the first build).
cmake --build build -j "${GC_JOBS:-$(nproc)}" --target gameclient demo-server demo_content
content=build/examples/demo

run=build/demo-runs/$(date +%Y%m%d-%H%M%S)
mkdir -p "$run/app"

# The server on free ports: it prints "ready tcp=N http=M on 127.0.0.1" once both are open.
build/apps/demo-server/demo-server --tcp-port 0 --http-port 0 --update "$content/update" \
  --news examples/demo/news.txt > "$run/server.log" 2>&1 &
server=$!
stop_server() {
  if kill -0 "$server" 2>/dev/null; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM
ready=""
for _ in $(seq 100); do
  ready=$(grep -o 'ready tcp=[0-9]* http=[0-9]*' "$run/server.log" || true)
  [ -n "$ready" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then
  echo "demo: the server did not start:" >&2
  cat "$run/server.log" >&2
  exit 1
fi
tcp=$(echo "$ready" | sed 's/ready tcp=\([0-9]*\) http=.*/\1/')
http=$(echo "$ready" | sed 's/.* http=\([0-9]*\)/\1/')
echo "demo: the demo server listens on 127.0.0.1: game port $tcp, HTTP port $http (log: $run/server.log)"
# The game finds its server in the packed resource "config" (--app-resources).
cat > "$run/app/config.json" <<EOF
{"host": "127.0.0.1", "port": $tcp, "httpUrl": "http://127.0.0.1:$http", "account": "newcomer", "requestSeconds": 5}
EOF

client=(build/apps/gameclient/gameclient --builtin "$content/builtin" --persistent "$run/player"
        --app-resources "$run/app" --script-key "$content/keys/public.pem")
if [ "$headless" = 1 ]; then
  echo "demo: no display: playing examples/demo/play-round.txt headless, in real time (about 5 s)"
  client+=(--size 960x540 --frames 275 --input examples/demo/play-round.txt --audio-out "$run/sound.wav")
  for shot in login:12 lobby:60 message:135 lobby-played:170 lobby-1.1.0:270; do
    client+=(--screenshot "$run/${shot%%:*}.png" --screenshot-frame "${shot##*:}")
  done
else
  echo "demo: playing in a window; close it to end the demo"
  client+=(--window)
fi

# The transcript, as it happens: the scripts' lines ("demo: FRAME: text") without the prefix.
status=0
"${client[@]}" "$@" 2>&1 | tee "$run/client.log" | sed -un 's/^INFO demo: //p' || status=$?
sed -n 's/^INFO demo: //p' "$run/client.log" > "$run/transcript.txt"
stop_server
trap - EXIT
echo
echo "demo: the run is in $run:"
echo "  transcript.txt   what the player did and saw (frame: text)"
echo "  client.log, server.log"
if [ "$headless" = 1 ]; then
  echo "  login.png, lobby.png, message.png, lobby-played.png, lobby-1.1.0.png   screenshots"
  echo "  sound.wav        the sound of the run"
fi
exit "$status"
