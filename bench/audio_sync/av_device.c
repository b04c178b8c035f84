/* Sound devices of fixed latency for measuring: reads the FIFO of a
 * PulseAudio pipe sink at 44100 Hz on CLOCK_MONOTONIC, as a device's
 * converter takes its samples, and stores what it "plays"; with several
 * FIFOs, one listener hears them all (their samples are added), as when a
 * stream moves from the speakers to headphones. The FIFO's size
 * is the device's buffer (PIPE_BYTES, a power of two from 4096: 8192 bytes
 * of 16-bit stereo are 46 ms, 32768 are 186 ms); the sink keeps it full and
 * reports its fill as its latency, as a real device's driver does. When the
 * FIFO holds less than is due (the sink idle, suspended or late), silence is
 * played in its place, so recorded sample N is always heard at the start
 * time plus N / 44100 s. A pipe sink timed by the system clock
 * (use_system_clock_for_timing=yes) writes each block when its clock says it
 * is due instead of keeping the FIFO full: read through a FIFO large enough
 * never to fill, it is a normal timer-scheduled device, heard as it writes.
 *   av_device RAW_FILE TIMES_FILE FIFO PIPE_BYTES [FIFO PIPE_BYTES]...
 * (runs until SIGINT or SIGTERM)
 * RAW_FILE: what was played, signed 16-bit stereo at 44100 Hz. TIMES_FILE
 * lines: "SAMPLES_PLAYED MONO_US 0": by MONO_US that many samples were heard
 * (the third field, a latency, is 0: the time is the heard time itself). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static volatile sig_atomic_t stop = 0;
static void onSignal(int sig) { (void)sig; stop = 1; }

static int64_t monoUs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

/* Reads what the FIFO holds now, up to `want` bytes, without waiting. */
static size_t readAvailable(int fd, unsigned char* into, size_t want) {
  size_t got = 0;
  while (got < want) {
    const ssize_t n = read(fd, into + got, want - got);
    if (n <= 0) break;
    got += (size_t)n;
  }
  return got;
}

enum { kRate = 44100, kFrameBytes = 4, kMaxDevices = 4, kMaxChunk = 1 << 18 };

/* One FIFO: its descriptor and a partial sample frame read ahead of its time. */
struct Device {
  int fd;
  unsigned char carry[kFrameBytes];
  size_t carried;
};

/* Takes `want` bytes due from a device into `into`: what the FIFO holds,
 * silence for the rest (an underrun); a partial frame waits for the next read. */
static void takeDue(struct Device* d, unsigned char* into, size_t want) {
  memcpy(into, d->carry, d->carried);
  const size_t got = d->carried + readAvailable(d->fd, into + d->carried, want - d->carried);
  const size_t whole = got / kFrameBytes * kFrameBytes;
  d->carried = got - whole;
  memcpy(d->carry, into + whole, d->carried);
  memset(into + whole, 0, want - whole);
}

int main(int argc, char** argv) {
  if (argc < 5 || argc % 2 != 1 || (argc - 3) / 2 > kMaxDevices) {
    fprintf(stderr, "usage: av_device RAW_FILE TIMES_FILE FIFO PIPE_BYTES [FIFO PIPE_BYTES]...\n");
    return 2;
  }
  FILE* raw = fopen(argv[1], "wb");
  FILE* times = fopen(argv[2], "w");
  if (!raw || !times) {
    fprintf(stderr, "av_device: cannot write %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  static unsigned char buffer[kMaxChunk], mixed[kMaxChunk];
  struct Device devices[kMaxDevices];
  const int count = (argc - 3) / 2;
  for (int i = 0; i < count; ++i) {
    const char* fifo = argv[3 + 2 * i];
    const int pipeBytes = atoi(argv[4 + 2 * i]);
    devices[i].fd = open(fifo, O_RDONLY | O_NONBLOCK);
    devices[i].carried = 0;
    if (devices[i].fd < 0) {
      fprintf(stderr, "av_device: cannot read %s\n", fifo);
      return 1;
    }
    /* What the FIFO held before is not played; and it can only shrink below
     * what it holds: empty it until it does. */
    readAvailable(devices[i].fd, buffer, sizeof buffer);
    for (int tries = 0; fcntl(devices[i].fd, F_SETPIPE_SZ, pipeBytes) < 0; ++tries) {
      if (errno != EBUSY || tries > 1000) {
        fprintf(stderr, "av_device: cannot size %s to %d bytes: %s\n", fifo, pipeBytes, strerror(errno));
        return 1;
      }
      readAvailable(devices[i].fd, buffer, sizeof buffer);
    }
  }
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);
  const int64_t startUs = monoUs();
  uint64_t played = 0;
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  fprintf(stderr, "av_device: playing\n");
  while (!stop) {
    /* Every millisecond, what has come due since the last. */
    next.tv_nsec += 1000000;
    if (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    const int64_t now = monoUs();
    const uint64_t due = (uint64_t)((now - startUs) * kRate / 1000000);
    if (due <= played) continue;
    size_t want = (size_t)(due - played) * kFrameBytes;
    if (want > sizeof buffer) want = sizeof buffer;
    memset(mixed, 0, want);
    for (int i = 0; i < count; ++i) {
      takeDue(&devices[i], buffer, want);
      for (size_t k = 0; k < want; k += 2) {
        int16_t a, b;
        memcpy(&a, mixed + k, 2);
        memcpy(&b, buffer + k, 2);
        int sum = a + b;
        sum = sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum;
        const int16_t out = (int16_t)sum;
        memcpy(mixed + k, &out, 2);
      }
    }
    fwrite(mixed, want, 1, raw);
    played += want / kFrameBytes;
    fprintf(times, "%llu %lld 0\n", (unsigned long long)played, (long long)now);
  }
  fclose(raw);
  fclose(times);
  for (int i = 0; i < count; ++i) close(devices[i].fd);
  return 0;
}
