// The server's latency over libpulse, loaded with dlopen so that the program
// needs neither the library nor a server to start. Everything libpulse does
// runs on its threaded main loop's own thread: a timer every 100 ms (20 ms
// while asked to ask often) asks for the sink inputs, the answer for this
// process's stream is stored in a shared cell, and the main thread only reads
// that cell. An answer is kept only when no buffer was mixed between the
// question and the answer, so the count handed to the device and the
// server's buffer describe one moment.
#include <SDL.h>
#include <dlfcn.h>
#include <pulse/pulseaudio.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/pulse_latency.h"
#include "app/pipewire_pulse_latency.h"
#include "base/ticks.h"
#include "driver/music_clock.h"
#include "driver/shared_cell.h"

namespace virl {
namespace {

constexpr pa_usec_t kAskEveryUs = 100'000;
constexpr pa_usec_t kAskOftenUs = 20'000;  // while the picture waits for the sound
constexpr long kRetryMs = 200;             // a lost server is looked for again this often

// The libpulse entry points used, looked up by name.
struct PulseApi {
  decltype(&pa_threaded_mainloop_new) mainloopNew;
  decltype(&pa_threaded_mainloop_free) mainloopFree;
  decltype(&pa_threaded_mainloop_start) mainloopStart;
  decltype(&pa_threaded_mainloop_stop) mainloopStop;
  decltype(&pa_threaded_mainloop_lock) mainloopLock;
  decltype(&pa_threaded_mainloop_unlock) mainloopUnlock;
  decltype(&pa_threaded_mainloop_get_api) mainloopApi;
  decltype(&pa_context_new) contextNew;
  decltype(&pa_context_unref) contextUnref;
  decltype(&pa_context_connect) contextConnect;
  decltype(&pa_context_disconnect) contextDisconnect;
  decltype(&pa_context_get_state) contextState;
  decltype(&pa_context_set_state_callback) contextOnState;
  decltype(&pa_context_get_sink_input_info_list) sinkInputs;
  decltype(&pa_context_rttime_new) timerNew;
  decltype(&pa_context_rttime_restart) timerRestart;
  decltype(&pa_rtclock_now) clockNow;
  decltype(&pa_operation_unref) operationUnref;
  decltype(&pa_proplist_gets) proplistGet;
};

template <class F>
bool lookUp(void* library, const char* name, F& entry) {
  entry = reinterpret_cast<F>(dlsym(library, name));
  return entry != nullptr;
}

bool loadApi(void* library, PulseApi& api) {
  return lookUp(library, "pa_threaded_mainloop_new", api.mainloopNew) &&
         lookUp(library, "pa_threaded_mainloop_free", api.mainloopFree) &&
         lookUp(library, "pa_threaded_mainloop_start", api.mainloopStart) &&
         lookUp(library, "pa_threaded_mainloop_stop", api.mainloopStop) &&
         lookUp(library, "pa_threaded_mainloop_lock", api.mainloopLock) &&
         lookUp(library, "pa_threaded_mainloop_unlock", api.mainloopUnlock) &&
         lookUp(library, "pa_threaded_mainloop_get_api", api.mainloopApi) &&
         lookUp(library, "pa_context_new", api.contextNew) && lookUp(library, "pa_context_unref", api.contextUnref) &&
         lookUp(library, "pa_context_connect", api.contextConnect) &&
         lookUp(library, "pa_context_disconnect", api.contextDisconnect) &&
         lookUp(library, "pa_context_get_state", api.contextState) &&
         lookUp(library, "pa_context_set_state_callback", api.contextOnState) &&
         lookUp(library, "pa_context_get_sink_input_info_list", api.sinkInputs) &&
         lookUp(library, "pa_context_rttime_new", api.timerNew) &&
         lookUp(library, "pa_context_rttime_restart", api.timerRestart) &&
         lookUp(library, "pa_rtclock_now", api.clockNow) &&
         lookUp(library, "pa_operation_unref", api.operationUnref) &&
         lookUp(library, "pa_proplist_gets", api.proplistGet);
}

// Bytes of one frame of the stream (libpulse's own pa_frame_size is not
// among the entry points looked up); 0 for a format SDL never opens.
uint32_t frameBytes(const pa_sample_spec& stream) {
  uint32_t sampleBytes = 0;
  switch (stream.format) {
    case PA_SAMPLE_U8:
    case PA_SAMPLE_ALAW:
    case PA_SAMPLE_ULAW: sampleBytes = 1; break;
    case PA_SAMPLE_S16LE:
    case PA_SAMPLE_S16BE: sampleBytes = 2; break;
    case PA_SAMPLE_S24LE:
    case PA_SAMPLE_S24BE: sampleBytes = 3; break;
    case PA_SAMPLE_FLOAT32LE:
    case PA_SAMPLE_FLOAT32BE:
    case PA_SAMPLE_S32LE:
    case PA_SAMPLE_S32BE:
    case PA_SAMPLE_S24_32LE:
    case PA_SAMPLE_S24_32BE: sampleBytes = 4; break;
    default: break;
  }
  return sampleBytes * stream.channels;
}

// SDL plays through the PulseAudio protocol (the only case where the
// server's sink inputs hold the program's stream).
bool sdlPlaysThroughPulse() {
  char name[32] = {};
  return SDL_AudioDriverName(name, sizeof name) && std::strcmp(name, "pulseaudio") == 0;
}

}  // namespace

struct PulseLatency::Session {
  void* library = nullptr;
  PulseApi api{};
  pa_threaded_mainloop* mainloop = nullptr;
  pa_context* context = nullptr;
  pa_time_event* timer = nullptr;  // on the loop's thread only
  pa_time_event* retry = nullptr;  // a new connection is due (loop's thread only)
  bool asking = false;             // a question is on its way (loop's thread only)
  uint32_t mixesAsked = 0;         // the music's mixed buffers when it was asked
  uint32_t serial = 0;
  char pid[16] = {};
  SharedCell<SoundReading> reading;
  std::atomic<uint32_t> oftenUntilTicks{0};  // ask every kAskOftenUs until this tick count
  std::atomic<bool> lost{false};             // the connection failed; a new one is tried
  std::atomic<uint32_t> connections{0};      // connections made ready

  pa_usec_t nextAsk() const {
    const int32_t left = static_cast<int32_t>(oftenUntilTicks.load(std::memory_order_relaxed) - ticksNow());
    return api.clockNow() + (left > 0 ? kAskOftenUs : kAskEveryUs);
  }

  static void onTimer(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void* userdata) {
    Session* s = static_cast<Session*>(userdata);
    if (!s->asking) {
      s->mixesAsked = musicProgress().mixes;
      if (pa_operation* op = s->api.sinkInputs(s->context, onSinkInput, s)) {
        s->asking = true;
        s->api.operationUnref(op);
      }
    }
    s->api.timerRestart(s->context, event, s->nextAsk());
  }

  static void onSinkInput(pa_context*, const pa_sink_input_info* info, int last, void* userdata) {
    Session* s = static_cast<Session*>(userdata);
    if (last) {
      s->asking = false;
      return;
    }
    if (!info) return;
    const char* owner = s->api.proplistGet(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    if (!owner || std::strcmp(owner, s->pid) != 0) return;
    const MusicProgress music = musicProgress();
    if (music.mixes != s->mixesAsked) return;  // a buffer went out meanwhile: not one moment
    SoundReading r;
    r.serial = ++s->serial;
    r.atTicks = ticksNow();
    pa_usec_t latency = info->buffer_usec + info->sink_usec;
    // PipeWire's PulseAudio server reports no latency for a client's stream;
    // its buffer and quantum, which it does report, say what it holds.
    if (latency == 0)
      latency = pipeWireStreamLatencyUs(s->api.proplistGet(info->proplist, "pulse.attr.tlength"),
                                        s->api.proplistGet(info->proplist, "node.latency"),
                                        frameBytes(info->sample_spec), info->sample_spec.rate);
    r.latencyUs = latency > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(latency);
    r.musicEpoch = music.epoch;
    r.musicPlaying = music.playing;
    r.handedFrames = music.handedFrames;
    r.mixedAtTicks = music.mixedAtTicks;
    s->reading.write(r);
  }

  static void onState(pa_context* context, void* userdata) {
    Session* s = static_cast<Session*>(userdata);
    const pa_context_state_t state = s->api.contextState(context);
    if (state == PA_CONTEXT_READY && !s->timer) {
      s->timer = s->api.timerNew(context, s->nextAsk(), onTimer, s);
      s->lost.store(false, std::memory_order_relaxed);
      s->connections.fetch_add(1, std::memory_order_relaxed);
    } else if ((state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) && !s->retry) {
      // The server went away (or never answered): the context is dropped
      // and a new one tried every kRetryMs, outside this callback.
      s->lost.store(true, std::memory_order_relaxed);
      const timeval at = retryAt();
      s->retry = s->loopApi()->time_new(s->loopApi(), &at, onRetry, s);
    }
  }

  static timeval retryAt() {
    timeval at;
    gettimeofday(&at, nullptr);
    at.tv_usec += kRetryMs * 1000;
    at.tv_sec += at.tv_usec / 1'000'000;
    at.tv_usec %= 1'000'000;
    return at;
  }

  static void onRetry(pa_mainloop_api* loop, pa_time_event* event, const struct timeval*, void* userdata) {
    Session* s = static_cast<Session*>(userdata);
    loop->time_free(event);
    s->retry = nullptr;
    s->dropContext();
    s->asking = false;
    if (s->connect()) return;
    const timeval at = retryAt();
    s->retry = loop->time_new(loop, &at, onRetry, s);
  }

  pa_mainloop_api* loopApi() const { return api.mainloopApi(mainloop); }

  // A new context, connecting; its state callback takes it from there.
  bool connect() {
    context = api.contextNew(loopApi(), "virl latency");
    if (!context) return false;
    api.contextOnState(context, onState, this);
    if (api.contextConnect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) return true;
    api.contextUnref(context);
    context = nullptr;
    return false;
  }

  void dropContext() {
    if (timer) loopApi()->time_free(timer);
    timer = nullptr;
    if (!context) return;
    api.contextOnState(context, nullptr, nullptr);
    api.contextDisconnect(context);
    api.contextUnref(context);
    context = nullptr;
  }
};

bool PulseLatency::start() {
  if (session || !sdlPlaysThroughPulse()) return false;
  void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  Session* s = new Session;
  s->library = library;
  std::snprintf(s->pid, sizeof s->pid, "%d", static_cast<int>(getpid()));
  if (!loadApi(library, s->api) || !(s->mainloop = s->api.mainloopNew())) {
    dlclose(library);
    delete s;
    return false;
  }
  if (!s->connect() || s->api.mainloopStart(s->mainloop) < 0) {
    if (s->context) s->api.contextUnref(s->context);
    s->api.mainloopFree(s->mainloop);
    dlclose(library);
    delete s;
    return false;
  }
  session = s;
  return true;
}

void PulseLatency::stop() {
  if (!session) return;
  Session* s = session;
  session = nullptr;
  s->api.mainloopLock(s->mainloop);
  if (s->retry) s->loopApi()->time_free(s->retry);
  s->dropContext();
  s->api.mainloopUnlock(s->mainloop);
  s->api.mainloopStop(s->mainloop);
  s->api.mainloopFree(s->mainloop);
  dlclose(s->library);
  delete s;
}

PulseLatency::Connection PulseLatency::connection() const {
  if (!session) return {};
  return {session->lost.load(std::memory_order_relaxed), session->connections.load(std::memory_order_relaxed)};
}

void PulseLatency::askOftenFor(uint32_t ms) {
  if (session) session->oftenUntilTicks.store(ticksNow() + ms, std::memory_order_relaxed);
}

SoundReading PulseLatency::latest() const { return session ? session->reading.read() : SoundReading{}; }

}  // namespace virl
