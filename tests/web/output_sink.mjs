// A listener's sound device for the heard measurements: a private PulseAudio
// server whose one sink is a pipe sink read at exactly 44.1 kHz by
// pipe_reader.py, so every frame the browsers play is recorded with the time
// it is played (a fixed-latency device of pipeMs, the FIFO's size; suspend:
// suspended after a second with nothing playing, as a desktop's sink is). The
// browsers reach it through env (PULSE_SERVER); their own home and runtime
// folders are the server's, so it touches no user's sound settings.
//   const sink = await startOutputSink(dir, { pipeMs, suspend });
//   ... sink.env for the browser ...
//   const played = sink.played();  // { samples: Int16Array (L, R, ...), t0WallMs, rate }
//   await sink.stop();
import fs from 'node:fs';
import path from 'node:path';
import { spawn, spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const kRate = 44100;

export async function startOutputSink(dir, { pipeMs = 46, suspend = false } = {}) {
  fs.mkdirSync(path.join(dir, 'home'), { recursive: true });
  fs.mkdirSync(path.join(dir, 'runtime'), { recursive: true, mode: 0o700 });
  const socket = path.join(dir, 'native'), fifo = path.join(dir, 'out.fifo'), recording = path.join(dir, 'played.raw');
  const env = { HOME: path.join(dir, 'home'), XDG_RUNTIME_DIR: path.join(dir, 'runtime'), PULSE_SERVER: `unix:${socket}` };
  const log = fs.openSync(path.join(dir, 'pulse.log'), 'w');
  const server = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '-L',
    `module-native-protocol-unix socket=${socket} auth-anonymous=1`, '-L',
    `module-pipe-sink file=${fifo} sink_name=out format=float32le rate=${kRate} channels=2`,
    // A sink suspended while nothing plays, woken by a stream, as a desktop's is.
    ...(suspend ? ['-L', 'module-suspend-on-idle timeout=1'] : [])],
  { env: { ...process.env, ...env }, stdio: ['ignore', log, log] });
  for (let i = 0; ; ++i) {
    if (fs.existsSync(fifo) &&
      spawnSync('pactl', ['info'], { env: { ...process.env, ...env }, stdio: 'ignore' }).status === 0) break;
    if (i > 100 || server.exitCode !== null) throw new Error('the PulseAudio server did not start: ' + fs.readFileSync(path.join(dir, 'pulse.log'), 'utf8'));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const pipeBytes = Math.max(4096, Math.round(pipeMs * kRate / 1000) * 8);
  const reader = spawn('python3', [path.join(here, 'pipe_reader.py'), fifo, recording, String(pipeBytes), String(kRate)],
    { stdio: 'ignore' });
  for (let i = 0; !fs.existsSync(recording + '.json'); ++i) {
    if (i > 100) throw new Error('the pipe reader did not start');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return {
    env,
    pipeMs: pipeBytes / 8 / kRate * 1000,
    // The frames played so far and the wall time frame 0 was played at.
    played() {
      const { t0WallMs } = JSON.parse(fs.readFileSync(recording + '.json', 'utf8'));
      const bytes = fs.readFileSync(recording);
      const frames = Math.floor(bytes.length / 4);
      return { samples: new Int16Array(bytes.buffer, bytes.byteOffset, frames * 2), rate: kRate, t0WallMs };
    },
    async stop() {
      reader.kill('SIGTERM');
      await new Promise((resolve) => reader.exitCode !== null ? resolve() : reader.on('exit', resolve));
      server.kill('SIGTERM');
      await new Promise((resolve) => server.exitCode !== null ? resolve() : server.on('exit', resolve));
      const info = JSON.parse(fs.readFileSync(recording + '.json', 'utf8'));
      return info;
    },
  };
}
