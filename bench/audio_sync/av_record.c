/* Records a PulseAudio source (the null sink's monitor) as raw signed 16-bit
 * stereo at 44100 Hz and, for every chunk read, when it was read on
 * CLOCK_MONOTONIC and the stream's latency then, so that every recorded
 * sample can be put on the same clock as the program's frames. The stream is
 * clocked by the source: a pause of the source (a suspended sink) leaves a gap
 * in time, not in the samples, which the per-chunk times show.
 *   av_record RAW_FILE TIMES_FILE   (runs until SIGINT or SIGTERM)
 * TIMES_FILE lines: "SAMPLES_READ MONO_US LATENCY_US". */
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

static volatile sig_atomic_t stop = 0;
static void onSignal(int sig) { (void)sig; stop = 1; }

static int64_t monoUs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: av_record RAW_FILE TIMES_FILE\n");
    return 2;
  }
  FILE* raw = fopen(argv[1], "wb");
  FILE* times = fopen(argv[2], "w");
  if (!raw || !times) {
    fprintf(stderr, "av_record: cannot write %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);
  const pa_sample_spec format = {PA_SAMPLE_S16LE, 44100, 2};
  enum { kChunkFrames = 220 }; /* 5 ms */
  pa_buffer_attr attr = {(uint32_t)-1, (uint32_t)-1, (uint32_t)-1, (uint32_t)-1, kChunkFrames * 4};
  int error = 0;
  pa_simple* s = pa_simple_new(NULL, "av_record", PA_STREAM_RECORD, "virl_null.monitor", "measure", &format, NULL,
                               &attr, &error);
  if (!s) {
    fprintf(stderr, "av_record: %s\n", pa_strerror(error));
    return 1;
  }
  int16_t buffer[kChunkFrames * 2];
  uint64_t frames = 0;
  fprintf(stderr, "av_record: recording\n");
  while (!stop) {
    if (pa_simple_read(s, buffer, sizeof buffer, &error) < 0) break;
    const int64_t now = monoUs();
    const pa_usec_t latency = pa_simple_get_latency(s, &error);
    frames += kChunkFrames;
    fwrite(buffer, sizeof buffer, 1, raw);
    fprintf(times, "%llu %lld %llu\n", (unsigned long long)frames, (long long)now, (unsigned long long)latency);
  }
  pa_simple_free(s);
  fclose(raw);
  fclose(times);
  return 0;
}
