#!/usr/bin/env python3
"""A sound device with exact times, for the heard measurements: reads a
PulseAudio pipe sink's FIFO (float32le, 2 channels: the FIFO moves in pages
of 512 frames, 11.6 ms, half what 16-bit frames would take, so the latency
the sink reports is that much finer) at exactly RATE frames a
second on CLOCK_MONOTONIC, so that frame k of the recording is played at
t0 + k / RATE, as a sound card's converter plays it. The sink keeps the
FIFO full (its latency, which it reports to its clients, is what lies in the
FIFO), so the FIFO's size makes a fixed-latency device. Where the sink falls
behind, the missing frames are silence, as a card's underrun is.
  pipe_reader.py FIFO OUT PIPE_BYTES [RATE]
OUT gets the frames as they are read, as 16-bit integers; OUT.json gets {"t0WallMs": the wall
clock (CLOCK_REALTIME, ms) at which frame 0 is played, "rate"} at the start,
and "frames" and "underruns" besides on SIGTERM."""
import fcntl
import array
import json
import os
import signal
import sys
import time

F_SETPIPE_SZ = 1031
FRAME_BYTES = 8


def main():
    fifo, out, pipe_bytes = sys.argv[1], sys.argv[2], int(sys.argv[3])
    rate = int(sys.argv[4]) if len(sys.argv) > 4 else 44100
    fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    fcntl.fcntl(fd, F_SETPIPE_SZ, pipe_bytes)
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(1))
    t0 = time.clock_gettime(time.CLOCK_MONOTONIC)
    t0_wall = time.time()
    frames = 0
    underruns = 0
    info = {'t0WallMs': t0_wall * 1000, 'rate': rate}
    with open(out + '.json', 'w') as start:
        json.dump(info, start)
    carry = b''  # the part of a frame read last time
    with open(out, 'wb', buffering=0) as sink:
        while not stopping:
            due = int((time.clock_gettime(time.CLOCK_MONOTONIC) - t0) * rate)
            want = (due - frames) * FRAME_BYTES
            got = carry
            while len(got) < want:
                try:
                    piece = os.read(fd, want - len(got))
                except BlockingIOError:
                    piece = b''
                if not piece:
                    break
                got += piece
            if len(got) < want:
                underruns += 1
                whole = len(got) - len(got) % FRAME_BYTES
                carry = got[whole:]
                got = got[:whole] + bytes(want - whole)
            else:
                carry = got[want:]
                got = got[:want]
            floats = array.array('f')
            floats.frombytes(got)
            sink.write(array.array('h', (max(-32768, min(32767, int(x * 32768))) for x in floats)).tobytes())
            frames = due
            time.sleep(0.001)
    with open(out + '.json', 'w') as end:
        json.dump({**info, 'frames': frames, 'underruns': underruns}, end)


main()
