#!/usr/bin/env bash
# Measures the program as it runs, without changing it: the time from launch
# to the start of the music; the frame period over 100 frames of the main loop
# (taken 3 s after the music starts, once the frame grid has caught up); how
# late each frame after those 3 s starts (its first clock reading) and reaches
# the window after its grid point; and
# the process's CPU time (every thread) as a share of one core over the play.
# A small preloaded library timestamps Mix_PlayMusic and every SDL_UpdateRect
# and prints its figures on standard error when the program ends. Grid points
# are at whole multiples of 33 ms of SDL's tick count, a frame being due once
# the count has passed one; the library also sees every reading of SDL's
# tick count and places it on its own clock from the smallest difference
# between the two.
#   scripts/measure.sh [BUILD_DIR] [SECONDS]    (defaults: build, 10)
# Headless by default; set SDL_VIDEODRIVER=x11 (with DISPLAY) for a real window.
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/timestamps.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

enum { kMaxPresents = 20000 };
static double launchMs, musicMs = -1, presentMs[kMaxPresents];
static double startMs[kMaxPresents], clockReadMs[2];  // a frame reads the clock twice before drawing
static double sdlStartMs = 1e300;  // SDL's tick count is the whole ms since then: start <= ms - ticks
static pthread_t mainThread;
static double musicCpuMs, lastCpuMs;
static int presents;

static double nowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
static double cpuMs(void) {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}
__attribute__((constructor)) static void atLaunch(void) {
  launchMs = nowMs();
  mainThread = pthread_self();
}

static uint32_t (*realTicks)(void);
uint32_t SDL_GetTicks(void) {
  if (!realTicks) realTicks = (uint32_t (*)(void))dlsym(RTLD_NEXT, "SDL_GetTicks");
  const double before = nowMs();
  const uint32_t ticks = realTicks();
  if (pthread_equal(pthread_self(), mainThread)) {
    clockReadMs[0] = clockReadMs[1];
    clockReadMs[1] = before;
    if (before - ticks < sdlStartMs) sdlStartMs = before - ticks;
  }
  return ticks;
}

int Mix_PlayMusic(void* music, int loops) {
  static int (*real)(void*, int);
  if (!real) real = (int (*)(void*, int))dlsym(RTLD_NEXT, "Mix_PlayMusic");
  musicMs = nowMs();
  musicCpuMs = cpuMs();
  return real(music, loops);
}

void SDL_UpdateRect(void* surface, int32_t x, int32_t y, uint32_t w, uint32_t h) {
  static void (*real)(void*, int32_t, int32_t, uint32_t, uint32_t);
  if (!real) real = (void (*)(void*, int32_t, int32_t, uint32_t, uint32_t))dlsym(RTLD_NEXT, "SDL_UpdateRect");
  if (musicMs >= 0 && presents < kMaxPresents) {
    startMs[presents] = clockReadMs[0];  // the due test; the song time reading follows it
    presentMs[presents++] = nowMs();
    lastCpuMs = cpuMs();
  }
  real(surface, x, y, w, h);
}

static int byValue(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

__attribute__((destructor)) static void report(void) {
  if (musicMs < 0) {
    fprintf(stderr, "measure: the music never started\n");
    return;
  }
  fprintf(stderr, "measure: music started %.1f ms after launch\n", musicMs - launchMs);
  // presentMs[0] is the last loading step; the main loop's frames follow.
  int first = 1;
  while (first < presents && presentMs[first] - musicMs < 3000) first++;
  if (first + 100 >= presents) {
    fprintf(stderr, "measure: fewer than 100 frames after the first 3 s\n");
    return;
  }
  double period[100];
  int off = 0;
  for (int i = 0; i < 100; ++i) {
    period[i] = presentMs[first + i + 1] - presentMs[first + i];
    if (period[i] < 30 || period[i] > 36) off++;
  }
  qsort(period, 100, sizeof period[0], byValue);
  fprintf(stderr,
          "measure: 100 frames took %.1f ms: mean period %.2f ms, median %.2f, min %.2f, max %.2f, "
          "%d outside 30..36 ms\n",
          presentMs[first + 100] - presentMs[first], (presentMs[first + 100] - presentMs[first]) / 100,
          (period[49] + period[50]) / 2, period[0], period[99], off);

  static double lateStart[kMaxPresents], latePresent[kMaxPresents];
  int count = 0;
  for (int i = first; i < presents; ++i) {
    // Due once the tick count has passed the grid point 33n: at 33n + 1.
    const double sinceStart = startMs[i] - sdlStartMs;
    const double due = (double)((long)((sinceStart - 1) / 33)) * 33 + 1;
    lateStart[count] = sinceStart - due;
    latePresent[count++] = presentMs[i] - sdlStartMs - due;
  }
  const char* what[2] = {"started", "presented"};
  double* late[2] = {lateStart, latePresent};
  for (int k = 0; k < 2; ++k) {
    qsort(late[k], count, sizeof(double), byValue);
    int over2 = 0;
    for (int i = 0; i < count; ++i) over2 += late[k][i] > 2;
    fprintf(stderr,
            "measure: %d frames %s after their grid point by: median %.2f ms, 99th percentile "
            "%.2f ms, max %.2f ms; %d (%.2f %%) more than 2 ms late\n",
            count, what[k], late[k][count / 2], late[k][(count * 99) / 100], late[k][count - 1], over2,
            100.0 * over2 / count);
  }
  const double wall = presentMs[presents - 1] - musicMs;
  fprintf(stderr, "measure: CPU %.0f ms over %.0f ms of play: %.1f %% of one core\n", lastCpuMs - musicCpuMs,
          wall, 100 * (lastCpuMs - musicCpuMs) / wall);
}
C
cc -shared -fPIC -O2 -o "$work/timestamps.so" "$work/timestamps.c" -ldl -lpthread
cp -r "$build/data" "$work/data"
cd "$work"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  LD_PRELOAD="$work/timestamps.so" "$build/virl" >/dev/null 2>stderr.txt &
pid=$!
sleep "$seconds"
kill -TERM "$pid"  # SDL turns it into a quit request: the orderly shutdown runs
wait "$pid" || true
grep '^measure:' stderr.txt
