#!/usr/bin/env bash
# The browser build: a static site (index.html, the page's script modules and style,
# virl.js, virl.wasm and virl.data, the packaged pictures, meshes and pattern
# data, and the soundtrack virl.ogg beside them) built with Emscripten into build-web/site, then packed for
# serving into build-web/dist (scripts/pack_site.py: content-hashed names,
# brotli and gzip twins, the service worker and the web app manifest).
#   scripts/web.sh [build]     installs the web build's packages if missing, builds the site
#   scripts/web.sh serve [PORT]  builds, then serves the packed site on http://127.0.0.1:PORT/ (8000)
#                              as a real server would (scripts/serve_site.py: compressed,
#                              with its cache lifetimes; docs/serving.md)
#   scripts/web.sh test        builds, then checks it: the golden frames in the browser
#                              build under Node against the desktop build's, the download
#                              size, the page in headless Chromium (tests/web) and its CPU
#                              time next to a bare page's (bench/web/cpu_floor.mjs), then
#                              the page in Chromium, Firefox ESR and WebKitGTK with one
#                              table of cases and what it does where an engine falls
#                              short (tests/web/engine_checks.mjs), their sound going to a
#                              private PulseAudio server with a null sink; then the packed
#                              site as scripts/serve_site.py serves it (tests/web/serve_checks.mjs)
#                              and a first visit on Slow 4G with its second offline
#                              and a link start at CPU 6x (bench/web/first_visit.mjs --quick);
#                              ends with "N passed, N failed"
# The data and the desktop hashes come from the desktop build in VIRL_BUILD_DIR
# (default build; its data target is built when needed). The site goes to
# VIRL_WEB_BUILD_DIR (default build-web). VIRL_WERROR=ON builds the browser
# build with warnings as errors (scripts/test.sh sets it).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
command=${1:-build}
native=${VIRL_BUILD_DIR:-build}
web=${VIRL_WEB_BUILD_DIR:-build-web}
site=$web/site
max_download=$((4 * 1024 * 1024))
# Debian's emcc runs its JavaScript tools with node, which must find Debian's acorn.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

bash scripts/deps.sh web || exit 1

# The bytes a visit downloads: the page, its style and its script modules
# (every .js of the site, virl.js among them), the pictures, the program, its
# data and the music, each as the packed site sends it to a browser that
# takes gzip (its .gz twin where it has one).
download_size() {
  local total=0 file raw packed
  for file in "$site"/index.html "$site"/page.css "$site"/*.js "$site"/icon.png "$site"/poster.webp "$site"/virl.wasm \
      "$site"/virl.data "$site"/virl.ogg; do
    raw=$(stat -c %s "$file")
    packed=$(gzip -9 -n -c "$file" | wc -c)
    total=$((total + (packed < raw ? packed : raw)))
  done
  echo "$total"
}

build_site() {
  echo "== Desktop data (for the package)"
  if [ ! -f "$native/CMakeCache.txt" ]; then
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
  fi
  cmake --build "$native" -j"$(nproc 2>/dev/null || echo 2)" --target virldata virlicon virl >/dev/null || return 1
  echo "== Browser build (Emscripten)"
  emcmake cmake -S . -B "$web" -DCMAKE_BUILD_TYPE=Release -DVIRL_WEB_DATA_DIR="$root/$native/data" \
    -DVIRL_WERROR="${VIRL_WERROR:-OFF}" >/dev/null &&
    cmake --build "$web" -j"$(nproc 2>/dev/null || echo 2)" || return 1
  local size
  size=$(download_size)
  echo "site: $site, download $size bytes"
  python3 scripts/pack_site.py "$site" "$web/dist" src/web/worker/sw.js || return 1
}

# A private PulseAudio server with a null sink in DIR, for the browsers'
# sound: a machine without a sound card (CI) still gets running audio
# contexts and audio clocks that advance. Its home and runtime folders are
# DIR's own, so it touches no user's sound settings. PULSE_SERVER points the
# browsers at it; stop_pulse ends it.
start_pulse() {
  local dir=$1
  mkdir -p "$dir/home" "$dir/runtime" && chmod 700 "$dir/runtime" || return 1
  HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" -L module-null-sink >"$dir/log" 2>&1 &
  pulse=$!
  export PULSE_SERVER=unix:$dir/native
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$pulse" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
stop_pulse() {
  if [ -n "${pulse:-}" ]; then
    kill "$pulse" 2>/dev/null
    wait "$pulse" 2>/dev/null
    pulse=""
  fi
  unset PULSE_SERVER
}

case $command in
  build)
    build_site
    ;;
  serve)
    build_site || exit 1
    port=${2:-8000}
    echo "open http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 scripts/serve_site.py "$web/dist" "$port"
    ;;
  test)
    passed=0
    failed=0
    count() { if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi; }
    build_site
    built=$?
    count $built
    [ "$built" -eq 0 ] || { echo "$passed passed, $failed failed"; exit 1; }

    size=$(download_size)
    if [ "$size" -le "$max_download" ]; then echo "PASS download $size bytes (at most $max_download)"; count 0
    else echo "FAIL download $size bytes, more than $max_download"; count 1; fi

    # The data package's pictures (written again by scripts/web_data.py,
    # their pixels stored) against the generated ones, pixel for pixel.
    differing=""
    for picture in "$native"/data/*.png; do
      name=$(basename "$picture")
      pixels=$(compare -metric AE "$picture" "$web/webdata/$name" null: 2>&1)
      [ "$pixels" = "0" ] || differing="$differing $name ($pixels)"
    done
    if [ -z "$differing" ]; then echo "PASS the data package's pictures have the generated pictures' pixels"; count 0
    else echo "FAIL the data package's pictures differ from the generated ones:$differing"; count 1; fi

    echo "== Golden frames: browser build under Node against the desktop build"
    work=$(mktemp -d)
    trap 'stop_pulse; rm -rf "$work"; [ -n "${server:-}" ] && kill "$server" 2>/dev/null
      [ -n "${dist_server:-}" ] && kill "$dist_server" 2>/dev/null' EXIT
    cp -r "$native/data" "$work/data"
    (cd "$work" && "$root/$native/virl" --hashes "$root/tests/golden/frames.txt" >native.txt) &&
      (cd "$work" && node "$root/$web/virl_hashes.js" --hashes "$root/tests/golden/frames.txt" >web.txt)
    if [ $? -eq 0 ] && diff -u "$work/native.txt" "$work/web.txt"; then
      echo "PASS $(grep -c '^[0-9]' "$work/web.txt") golden frames hash the same in both builds"; count 0
    else
      echo "FAIL the browser build's frames differ from the desktop build's (lines above: - desktop, + browser)"; count 1
    fi
    if diff -q tests/golden/frames.txt "$work/native.txt" >/dev/null; then
      echo "(the desktop build's hashes are the recorded ones)"
    else
      echo "(the desktop build's hashes differ from tests/golden/frames.txt; its own golden test says more)"
    fi
    if (cd "$work" && node "$root/$web/virl_hashes.js" --sine-table >table.txt) &&
      diff -u tests/golden/sine_table.txt "$work/table.txt"; then
      echo "PASS the sine table is the desktop's, entry for entry"; count 0
    else
      echo "FAIL the browser build's sine table differs (lines above: - desktop, + browser)"; count 1
    fi

    echo "== The page's reading of the engines' output timestamps (tests/web/output_time_test.mjs)"
    if node tests/web/output_time_test.mjs >"$work/output_time.log"; then
      echo "PASS $(tail -n 1 "$work/output_time.log")"; count 0
    else
      cat "$work/output_time.log"; echo "FAIL the output timestamps' reading"; count 1
    fi

    echo "== The page in headless Chromium"
    # One npm install serves the tests (tests/web) and the measuring scripts (bench/web).
    (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts >"$work/npm.log" 2>&1) || {
      cat "$work/npm.log"; echo "FAIL npm ci in tests/web"; count 1; echo "$passed passed, $failed failed"; exit 1; }
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$work/http.log" 2>&1 &
    server=$!
    for _ in $(seq 50); do
      python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
      sleep 0.1
    done
    # Each browser script has a deadline far beyond its usual time, so a
    # browser that stops answering fails the stage instead of holding it.
    timeout -k 10 900 node tests/web/browser_test.mjs "http://127.0.0.1:$port/" "$work/native.txt" "$web/shots" "$site" | tee "$work/browser.log"
    echo "== The page's CPU time next to a bare page's (bench/web/floor.html)"
    timeout -k 10 600 node bench/web/cpu_floor.mjs "http://127.0.0.1:$port/" | tee -a "$work/browser.log"
    echo "== The page in Chromium, Firefox ESR and WebKitGTK (tests/web/engine_checks.mjs)"
    engines_start=$(date +%s)
    if start_pulse "$work/pulse"; then
      timeout -k 10 600 node tests/web/engine_checks.mjs "$site" "$work/native.txt" "$web/shots" | tee -a "$work/browser.log"
    else
      echo "FAIL the PulseAudio server for the browsers did not start:"; cat "$work/pulse/log"; count 1
    fi
    stop_pulse
    echo "(the three engines took $(($(date +%s) - engines_start)) s)"
    echo "== The packed site as a real server serves it (scripts/serve_site.py)"
    dist_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    python3 scripts/serve_site.py "$web/dist" "$dist_port" >"$work/serve.log" 2>&1 &
    dist_server=$!
    for _ in $(seq 50); do
      python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$dist_port/')" 2>/dev/null && break
      sleep 0.1
    done
    timeout -k 10 120 node tests/web/serve_checks.mjs "$web/dist" "http://127.0.0.1:$dist_port/" | tee -a "$work/browser.log"
    # A first visit on Slow 4G (CPU 1x), the second offline and a link start
    # at CPU 6x; the limits lie far beyond the goals (5 s and 1 MB on Slow 4G
    # at CPU 4x, 1 s for the second visit, no task over 50 ms), so that only a
    # real fault fails on a loaded machine.
    visit=$(timeout -k 10 300 node bench/web/first_visit.mjs "http://127.0.0.1:$dist_port/" --quick)
    echo "$visit"
    first_ms=$(sed -n 's/^first visit \([0-9]*\) \([0-9]*\).*/\1/p' <<<"$visit")
    first_bytes=$(sed -n 's/^first visit \([0-9]*\) \([0-9]*\).*/\2/p' <<<"$visit")
    offline_ms=$(sed -n 's/^offline visit \([0-9]*\).*/\1/p' <<<"$visit")
    if [ -n "$first_ms" ] && [ "$first_ms" -le 30000 ] && [ "$first_bytes" -le $((4 * 1024 * 1024)) ]; then
      echo "PASS a first visit on Slow 4G plays after $first_ms ms, $first_bytes bytes received (at most 30000 ms, 4 MiB)"; count 0
    else
      echo "FAIL a first visit on Slow 4G: '${first_ms:-never} ms, ${first_bytes:-?} bytes' (at most 30000 ms, 4 MiB)"; count 1
    fi
    if [ -n "$offline_ms" ] && [ "$offline_ms" -le 5000 ]; then
      echo "PASS a second visit offline plays after $offline_ms ms (at most 5000 ms)"; count 0
    else
      echo "FAIL a second visit offline does not play within 5000 ms"; count 1
    fi
    # The goal is no task over 50 ms at CPU 6x; one long task of the catch-up
    # took seconds.
    link_task=$(sed -n 's/^link start longest task \([0-9]*\)$/\1/p' <<<"$visit")
    if [ -n "$link_task" ] && [ "$link_task" -le 150 ]; then
      echo "PASS a link start at CPU 6x has no task over 150 ms (longest $link_task ms)"; count 0
    else
      echo "FAIL a link start at CPU 6x: longest task '${link_task:-never shown}' ms (at most 150 ms)"; count 1
    fi
    kill "$dist_server" 2>/dev/null
    wait "$dist_server" 2>/dev/null
    dist_server=""
    for line in $(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$work/browser.log" | tr ' ' '_'); do
      passed=$((passed + $(cut -d_ -f1 <<<"$line")))
      failed=$((failed + $(cut -d_ -f3 <<<"$line")))
    done
    [ "$(grep -cE '^[0-9]+ passed, [0-9]+ failed$' "$work/browser.log")" -eq 4 ] || {
      echo "FAIL a browser test ended without its counts"; count 1; }
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    ;;
  *)
    echo "usage: scripts/web.sh [build | serve [PORT] | test]" >&2
    exit 2
    ;;
esac
