#!/usr/bin/env python3
"""Frames per second of flyscape's free view as a person runs it, on the display the script is
started on (the Linux build, or the Windows build under Wine).

flyscape replays a flight written here (a slow turn over the middle of the maps, distance 1200,
the voxel look, the help over the picture as at every start), once short (its start-up) and once
long, three times each; the frame rate is the long flight's extra frames over its extra time, from
the medians, each run timed until flyscape says the replay has ended. For the Windows build give
--wine and flyscape.exe (the runs go through `wine`, on a WINEPREFIX made ready, as
tests/windows/with_wine.sh makes one).

Usage: scripts/frame_rate.py [--wine] FLYSCAPE MAPS [WxH ...]   (default sizes 640x480 1280x720)
Example: tests/with_xvfb.sh 1400x900x24 scripts/frame_rate.py build/flyscape/flyscape build/maps
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

# The frames of the short flight and of the long one, and how often each is flown.
SHORT_FRAMES = 10
LONG_FRAMES = 1510
RUNS = 3
# What flyscape says on standard error once the replay is over.
ENDED = "the replay has ended"
# How long one run may take, in seconds.
RUN_SECONDS = 600
# The flight: over the middle of the sample maps, turning this many radians a frame.
CENTRE = 256.0
ALTITUDE = 150.0
TURN = 0.004
DISTANCE = 1200


def write_flight(path, frames):
    """A flight file of `frames` lines."""
    with open(path, "w", encoding="ascii") as flight:
        flight.write("# x y altitude heading pitch distance look detail edge\n")
        for frame in range(frames):
            flight.write("%.3f %.3f %.2f %.5f 0.0000 %d voxel on wrap\n" % (CENTRE, CENTRE, ALTITUDE, frame * TURN,
                                                                             DISTANCE))


def seconds_to_end(command):
    """Seconds from the start until flyscape says the replay has ended; it is then ended."""
    start = time.monotonic()
    run = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        for line in run.stderr:
            if ENDED in line:
                return time.monotonic() - start
        raise RuntimeError("flyscape ended before its replay did: " + " ".join(command))
    finally:
        run.kill()
        run.wait(timeout=RUN_SECONDS)


def main():
    arguments = sys.argv[1:]
    wine = arguments[:1] == ["--wine"]
    arguments = arguments[1:] if wine else arguments
    if len(arguments) < 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    program = (["wine"] if wine else []) + [arguments[0]]
    maps = arguments[1]
    with tempfile.TemporaryDirectory() as folder:
        flights = {}
        for frames in (SHORT_FRAMES, LONG_FRAMES):
            flights[frames] = os.path.join(folder, "flight-%d.path" % frames)
            write_flight(flights[frames], frames)
        for size in arguments[2:] or ["640x480", "1280x720"]:
            times = {frames: statistics.median(seconds_to_end(program + [maps, "--size", size, "--replay", path,
                                                                        "--shots", folder])
                                               for _ in range(RUNS))
                     for frames, path in flights.items()}
            extra = times[LONG_FRAMES] - times[SHORT_FRAMES]
            rate = (LONG_FRAMES - SHORT_FRAMES) / extra if extra > 0 else 0.0
            print("flyscape %s%s: %.1f frames per second (%.2f ms a frame; %d frames in %.2f s, %d in %.2f s)"
                  % (size, " under Wine" if wine else "", rate, 1000.0 / rate if rate else 0.0, SHORT_FRAMES,
                     times[SHORT_FRAMES], LONG_FRAMES, times[LONG_FRAMES]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
