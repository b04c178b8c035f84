// The music over waveOut: the whole track is decoded at load (stb_vorbis)
// into 16-bit stereo and brought to the device's rate, twice the track's
// (44100 Hz, each added sample halfway between its neighbours): Wine's
// mixer moves a 10 ms period at a time, and at 22050 Hz it rounds a period
// up to 221 frames, playing the count 0.23 % ahead of the sound (measured:
// the sound came 98 ms later after 45 s); 441 frames are exact. A feeding thread keeps
// kBuffers buffers of kBufferFrames frames queued on the device while the
// music plays, refilling each as the device hands it back (an event wakes
// the thread). Each buffer written is recorded with its place on the device
// (frames written since the device was last reset) and in the track, so the
// device's played position tells which track frame is being heard
// (wave_clock.h). A pause or a seek resets the device, dropping what was
// queued, so the first sound afterwards is the new place's; a pause keeps
// the frame that was being heard, and the resume starts from it. The mute
// writes silence in the track's place. Every change and the feeding happen
// under one lock.
#include <windows.h>
#include <mmsystem.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb_vorbis.h>

#include "base/ticks.h"
#include "driver/music.h"
#include "win/wave_clock.h"
#include "win/win_ticks.h"

namespace virl {
namespace {

constexpr int kBuffers = 6;
constexpr DWORD kPollMs = 1;  // how often the feeding thread reads the device's count
constexpr uint32_t kUpsample = 2;  // device frames per track frame
constexpr uint32_t kDeviceRate = kUpsample * static_cast<uint32_t>(kAudioFormat.frequency);
constexpr uint32_t kBufferFrames = kUpsample * static_cast<uint32_t>(kAudioFormat.chunkSamples);  // 46 ms
constexpr int kChannels = 2;
constexpr int kHistory = 16;  // buffers remembered: more than can be queued at once

struct Written {
  uint32_t deviceStart = 0;  // frames written to the device before this buffer, since the reset
  uint32_t trackStart = 0;   // its first device frame of the track (unwrapped)
  uint32_t epoch = 0;
};

class WaveDevice {
 public:
  bool open() {
    event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kChannels;
    format.nSamplesPerSec = kDeviceRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = kChannels * 2;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (!event || waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(event), 0,
                              CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      if (event) CloseHandle(event);
      event = nullptr;
      device = nullptr;
      return false;
    }
    for (Buffer& buffer : buffers) {
      buffer.header = WAVEHDR{};
      buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples);
      buffer.header.dwBufferLength = sizeof buffer.samples;
      waveOutPrepareHeader(device, &buffer.header, sizeof buffer.header);
      buffer.header.dwFlags |= WHDR_DONE;  // free to fill
    }
    quitting = false;
    feeder = std::thread([this] { feed(); });
    return true;
  }

  void close() {
    if (!device) return;
    {
      std::lock_guard<std::mutex> guard(lock);
      quitting = true;
      SetEvent(event);
    }
    feeder.join();
    waveOutReset(device);
    for (Buffer& buffer : buffers) waveOutUnprepareHeader(device, &buffer.header, sizeof buffer.header);
    waveOutClose(device);
    CloseHandle(event);
    device = nullptr;
    event = nullptr;
  }

  bool isOpen() const { return device != nullptr; }

  // The track: interleaved stereo samples at the device's rate.
  void setTrack(std::vector<int16_t> samples) {
    std::lock_guard<std::mutex> guard(lock);
    track = std::move(samples);
    trackFrames = static_cast<uint32_t>(track.size() / kChannels);
  }
  void dropTrack() {
    std::lock_guard<std::mutex> guard(lock);
    playing = false;
    resetDevice();
    track.clear();
    trackFrames = 0;
  }

  // Plays (or, paused, will play) from track frame `frame`.
  void start(uint32_t frame, bool play) {
    std::lock_guard<std::mutex> guard(lock);
    resetDevice();
    next = frame * kUpsample;
    playing = play;
    newEpoch();
    SetEvent(event);
  }
  void pause() {
    std::lock_guard<std::mutex> guard(lock);
    if (!playing) return;
    poll();
    const bool heard = stepSeen;
    resetDevice();
    if (heard) next = stepFrame;  // the resume starts from what was being heard
    playing = false;
    newEpoch();
  }
  void resume() {
    std::lock_guard<std::mutex> guard(lock);
    if (playing) return;
    playing = true;
    newEpoch();
    SetEvent(event);
  }
  bool isPlaying() {
    std::lock_guard<std::mutex> guard(lock);
    return playing;
  }
  void setMuted(bool mute) {
    std::lock_guard<std::mutex> guard(lock);
    muted = mute;
  }

  WaveReading read() {
    std::lock_guard<std::mutex> guard(lock);
    return readLocked();
  }

 private:
  struct Buffer {
    WAVEHDR header{};
    int16_t samples[kBufferFrames * kChannels] = {};
  };

  // Drops everything queued; the device's count starts again from what it reports.
  void resetDevice() {
    if (!device) return;
    waveOutReset(device);
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    waveOutGetPosition(device, &time, sizeof time);
    written = time.wType == TIME_SAMPLES ? time.u.sample : 0;
    historyCount = 0;
  }

  void newEpoch() {
    ++epoch;
    stepSeen = false;
    steps = 0;
  }

  // The track frame the device's count stands at, if it lies in a buffer of this epoch.
  bool heardNow(uint32_t played, uint32_t& frame) const {
    for (int i = 0; i < historyCount; ++i) {
      const Written& w = history[(historyFirst + i) % kHistory];
      if (w.epoch == epoch && played - w.deviceStart < kBufferFrames) {
        frame = w.trackStart + (played - w.deviceStart);
        return true;
      }
    }
    return false;
  }

  // Reads the device's count; a new step is kept with the moment it was seen.
  void poll() {
    if (!device || !playing) return;
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(device, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_SAMPLES) return;
    const double now = preciseRealTicks();
    const double previous = lastPollTicks;
    lastPollTicks = now;
    uint32_t frame = 0;
    if (!heardNow(time.u.sample, frame)) return;
    if (stepSeen && frame == stepFrame) return;
    // The step came between the previous poll and this one: its middle.
    stepAtTicks = stepSeen ? now - (now - previous) / 2 : now;
    stepFrame = frame;
    stepSeen = true;
    ++steps;
  }

  WaveReading readLocked() {
    poll();
    WaveReading reading;
    reading.epoch = epoch;
    reading.playing = playing;
    reading.handedFrame = next / kUpsample;
    reading.heard = playing && stepSeen;
    reading.heardFrame = stepFrame / kUpsample;
    reading.heardAtTicks = stepAtTicks;
    reading.steps = steps;
    return reading;
  }

  void fill(Buffer& buffer) {
    int16_t* out = buffer.samples;
    for (uint32_t i = 0; i < kBufferFrames; ++i) {
      const uint32_t frame = trackFrames ? (next + i) % trackFrames : 0;
      const int16_t left = trackFrames && !muted ? track[frame * kChannels] : 0;
      const int16_t right = trackFrames && !muted ? track[frame * kChannels + 1] : 0;
      out[i * kChannels] = left;
      out[i * kChannels + 1] = right;
    }
    Written& w = history[(historyFirst + historyCount) % kHistory];
    if (historyCount == kHistory) historyFirst = (historyFirst + 1) % kHistory;
    else ++historyCount;
    w = Written{written, next, epoch};
    written += kBufferFrames;
    next += kBufferFrames;
  }

  void feed() {
    for (;;) {
      WaitForSingleObject(event, kPollMs);
      std::lock_guard<std::mutex> guard(lock);
      if (quitting) return;
      poll();
      if (!playing || trackFrames == 0) continue;
      for (Buffer& buffer : buffers) {
        if (!(buffer.header.dwFlags & WHDR_DONE)) continue;
        fill(buffer);
        buffer.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        waveOutWrite(device, &buffer.header, sizeof buffer.header);
      }
    }
  }

  HWAVEOUT device = nullptr;
  HANDLE event = nullptr;
  std::thread feeder;
  std::mutex lock;
  bool quitting = false;
  Buffer buffers[kBuffers];
  std::vector<int16_t> track;
  uint32_t trackFrames = 0;
  uint32_t next = 0;      // the next device frame of the track to write (unwrapped)
  uint32_t written = 0;   // frames written since the latest reset, as the device counts them
  uint32_t epoch = 0;
  bool playing = false;
  bool muted = false;
  Written history[kHistory];
  bool stepSeen = false;     // a step of the device's count has been seen in this epoch
  uint32_t stepFrame = 0;    // the device frame of the track at the latest step
  double stepAtTicks = 0;    // when it was first seen
  double lastPollTicks = 0;  // when the device's count was last read
  uint32_t steps = 0;
  int historyFirst = 0, historyCount = 0;
};

WaveDevice wave;

// True under Wine, whose ntdll has wine_get_version.
bool underWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
const char* lastError = "";

uint32_t framesAt(uint32_t songMs) {
  return static_cast<uint32_t>(uint64_t{songMs} * static_cast<uint32_t>(kAudioFormat.frequency) / 1000);
}

// The whole file, or an empty vector.
std::vector<uint8_t> readFile(const char* path) {
  std::vector<uint8_t> bytes;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return bytes;
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

}  // namespace

WaveReading waveReading() {
  static const double unheardMs = underWine() ? kWineBufferMs : 0;
  WaveReading reading = wave.read();
  reading.unheardMs = unheardMs;
  return reading;
}

bool Music::openDevice() {
  if (!wave.open()) {
    lastError = "no sound device (waveOutOpen failed)";
    return false;
  }
  deviceOpen = true;
  return true;
}

bool Music::load(const char* file) {
  const std::vector<uint8_t> bytes = readFile(file);
  if (bytes.empty() || bytes.size() > INT32_MAX) {
    lastError = "cannot read the music file";
    return false;
  }
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
  if (frames <= 0 || channels != kChannels || rate != kAudioFormat.frequency) {
    std::free(decoded);
    lastError = "the music is not 22050 Hz stereo Ogg Vorbis";
    return false;
  }
  // Twice the rate: each track frame, then the frame halfway to the next
  // (the last to the first, as the track loops).
  std::vector<int16_t> samples(static_cast<size_t>(frames) * kChannels * kUpsample);
  for (size_t f = 0; f < static_cast<size_t>(frames); ++f) {
    const size_t after = (f + 1) % static_cast<size_t>(frames);
    for (size_t c = 0; c < kChannels; ++c) {
      const int32_t here = decoded[f * kChannels + c], there = decoded[after * kChannels + c];
      samples[(2 * f) * kChannels + c] = static_cast<int16_t>(here);
      samples[(2 * f + 1) * kChannels + c] = static_cast<int16_t>((here + there) >> 1);
    }
  }
  std::free(decoded);
  wave.setTrack(std::move(samples));
  track = this;  // the device holds the one decoded track; any non-null handle marks it loaded
  path = file;
  return true;
}

bool Music::play() {
  if (!track) return false;
  wave.start(0, true);
  return true;
}

void Music::pause() {
  if (track) wave.pause();
}

void Music::resume() {
  if (track) wave.resume();
}

void Music::seekMs(uint32_t songMs) {
  if (track) wave.start(framesAt(songMs), wave.isPlaying());
}

void Music::setMuted(bool mute) {
  mutedNow = mute;
  wave.setMuted(mute);
}

bool Music::muted() const { return mutedNow; }

void Music::close() {
  if (track) {
    wave.dropTrack();
    track = nullptr;
    path.clear();
  }
  if (deviceOpen) {
    wave.close();
    deviceOpen = false;
  }
}

const char* Music::error() { return lastError; }

}  // namespace virl
