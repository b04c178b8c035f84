// Benchmark entry point: runs on SDL's dummy drivers from the build's data folder,
// so scenes load the generated pictures exactly as the program does.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (chdir(VIRL_DATA_DIR "/..") != 0) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
