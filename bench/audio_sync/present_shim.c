/* LD_PRELOAD shim for measuring: logs on CLOCK_MONOTONIC every presentation
 * of the window (SDL_UpdateRect, SDL_UpdateRects, SDL_Flip) with the latest
 * SDL_GetTicks value the program read before it, and the tick count read
 * just before the music started (Mix_PlayMusic). A program whose song time
 * is "ticks - tick count at the music start", read right before the frame is
 * drawn, can so be measured without changing it.
 * Log ($VIRL_AV_SHIM_LOG) lines: "P MONO_US LAST_TICKS" and "M MONO_US TICKS". */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Surface SDL_Surface;
typedef struct SDL_Rect SDL_Rect;
typedef struct Mix_Music Mix_Music;

static FILE* logFile;
static __thread uint32_t lastTicks; /* per thread: the mixer reads the clock on the audio thread */

static int64_t monoUs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

static void note(char kind, uint32_t ticks) {
  if (!logFile) {
    const char* path = getenv("VIRL_AV_SHIM_LOG");
    if (!path || !(logFile = fopen(path, "w"))) return;
  }
  fprintf(logFile, "%c %lld %u\n", kind, (long long)monoUs(), ticks);
  fflush(logFile);
}

uint32_t SDL_GetTicks(void) {
  static uint32_t (*real)(void);
  if (!real) real = (uint32_t(*)(void))dlsym(RTLD_NEXT, "SDL_GetTicks");
  lastTicks = real();
  return lastTicks;
}

int Mix_PlayMusic(Mix_Music* music, int loops) {
  static int (*real)(Mix_Music*, int);
  if (!real) real = (int (*)(Mix_Music*, int))dlsym(RTLD_NEXT, "Mix_PlayMusic");
  note('M', lastTicks);
  return real(music, loops);
}

void SDL_UpdateRect(SDL_Surface* screen, int32_t x, int32_t y, uint32_t w, uint32_t h) {
  static void (*real)(SDL_Surface*, int32_t, int32_t, uint32_t, uint32_t);
  if (!real) real = (void (*)(SDL_Surface*, int32_t, int32_t, uint32_t, uint32_t))dlsym(RTLD_NEXT, "SDL_UpdateRect");
  real(screen, x, y, w, h);
  note('P', lastTicks);
}

void SDL_UpdateRects(SDL_Surface* screen, int n, SDL_Rect* rects) {
  static void (*real)(SDL_Surface*, int, SDL_Rect*);
  if (!real) real = (void (*)(SDL_Surface*, int, SDL_Rect*))dlsym(RTLD_NEXT, "SDL_UpdateRects");
  real(screen, n, rects);
  note('P', lastTicks);
}

int SDL_Flip(SDL_Surface* screen) {
  static int (*real)(SDL_Surface*);
  if (!real) real = (int (*)(SDL_Surface*))dlsym(RTLD_NEXT, "SDL_Flip");
  const int result = real(screen);
  note('P', lastTicks);
  return result;
}
