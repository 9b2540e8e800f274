"""Soak run: the three programs fly side by side, each on a private Xvfb desktop, for the given
number of minutes; their resident memory and open descriptors are sampled as they go, Escape ends
them, and a table reports what was seen. flyscape flies its autopilot and reads its maps again (F5)
at every sample, so a leak in reading maps or in their coarser copies shows in its slope. It measures and reports; it fails only when a program died during
the run or did not exit with code 0 after Escape.

Usage: soak.py MINUTES BUILD_DIR
"""

import os
import sys
import time

import launchers  # the tests' shared helpers (tests/support, on PYTHONPATH)
import programs
import xdesk

PROGRAMS = ["voxelscape", "paintscape", "flyscape"]
# What flyscape says on standard error each time F5 has read its maps again.
RELOADED = "flyscape: read the maps again:"
DESKTOP_SIZE = (1024, 768)
# Samples are this far apart, or closer for a short run so it has at least this many intervals
# (a one-minute run still gets a middle sample and a slope).
SAMPLE_SECONDS = 30.0
MIN_INTERVALS = 6
# The slope leaves out the first part of the run, while caches and pools still fill: this share
# of it, at most this many seconds.
WARM_UP_SHARE = 0.25
WARM_UP_MAX_SECONDS = 120.0
# How long a program may take to end after Escape before it counts as not exiting.
EXIT_WAIT_SECONDS = 30.0
KB_PER_MB = 1024.0


def open_descriptors(pid):
    """The number of open file descriptors, or None once the process has gone."""
    try:
        return len(os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return None


def slope_mb_per_minute(samples):
    """Least-squares slope of resident memory over time, in MB per minute; None below two samples."""
    if len(samples) < 2:
        return None
    times = [t for t, _, _ in samples]
    sizes = [rss / KB_PER_MB for _, rss, _ in samples]
    mean_t = sum(times) / len(times)
    mean_s = sum(sizes) / len(sizes)
    spread = sum((t - mean_t) ** 2 for t in times)
    if spread == 0:
        return None
    return sum((t - mean_t) * (s - mean_s) for t, s in zip(times, sizes)) / spread * 60.0


class Flight:
    """One program flying on its own desktop."""

    def __init__(self, name, build_dir):
        self.name = name
        binary = os.path.join(build_dir, name, name)
        maps_tool = os.path.join(build_dir, "tools", "gorsk-make-sample-maps")
        self.desktop = xdesk.Desktop(*DESKTOP_SIZE)
        try:
            linux = launchers.LAUNCHERS["linux"]
            maps = programs.sample_maps(linux, maps_tool, self.desktop)
            self.asks = programs.PROGRAMS[name].asks_full_screen  # flyscape flies by hand instead
            self.run = programs.ProgramRun(self.desktop, linux, binary, programs.PROGRAMS[name], maps=maps)
        except BaseException:
            self.desktop.stop()
            raise
        self.samples = []  # (seconds since the run started, VmRSS kB, descriptors)
        self.died = None  # what went wrong before Escape, if anything
        self.exit_code = None
        self.exit_seconds = None
        self.window_id = None

    def open_window(self):
        """Answers the question with No (where one is asked) and waits for the window; False when
        that fails. flyscape is then put on its autopilot."""
        if self.asks and not self.answer_question():
            return False

        def shown():
            windows = self.desktop.program_windows(self.name)
            return [w for w in windows if self.desktop.viewable(w.window_id)] or not self.run.running()

        found = xdesk.wait_until(shown)
        if not isinstance(found, list) or not self.run.running():
            self.died = "the window never showed"
            return False
        self.window_id = found[0].window_id

        # The run starts with the first drawn frame, so start-up is not part of the figures.
        def drawn():
            picture = self.desktop.screenshot(self.window_id)
            return (picture is not None and picture.colours() != {(0, 0, 0)}) or not self.run.running()

        if not xdesk.wait_until(drawn) or not self.run.running():
            self.died = "the window never showed a drawn frame"
            return False
        if not self.asks:
            self.desktop.focus(self.window_id)
            self.desktop.key("space")
        return True

    def answer_question(self):
        """Answers the full-screen question with No; False when that fails."""
        boxes = xdesk.wait_until(lambda: self.desktop.message_boxes() or not self.run.running())
        if not isinstance(boxes, list) or not self.run.running():
            self.died = "no question appeared"
            return False
        box = boxes[0]
        xdesk.wait_until(lambda: self.desktop.viewable(box.window_id))

        def answered():
            if box.window_id not in [b.window_id for b in self.desktop.message_boxes()]:
                return True
            self.desktop.key("Escape", box.window_id)
            return xdesk.wait_until(lambda: box.window_id not in [b.window_id for b in self.desktop.message_boxes()],
                                    timeout=xdesk.KEY_RETRY_SECONDS)

        if not xdesk.wait_until(answered):
            self.died = "the question did not take the answer"
            return False
        return True

    def sample(self, seconds):
        pid = self.run.process.pid
        rss = xdesk.resident_kb(pid)
        descriptors = open_descriptors(pid)
        if not self.run.running() or rss is None or descriptors is None:
            if self.died is None:
                self.died = "ended after %.0f s with code %s" % (seconds, self.run.process.poll())
            return
        self.samples.append((seconds, rss, descriptors))
        if not self.asks:
            self.desktop.key("F5")

    def press_escape(self):
        if self.died is not None:
            return
        pressed = time.monotonic()
        self.desktop.key("Escape")
        self.exit_code = self.run.wait_exit(timeout=EXIT_WAIT_SECONDS)
        if self.exit_code is not None:
            self.exit_seconds = time.monotonic() - pressed

    def reloads(self):
        """How many times flyscape said it read its maps again (F5)."""
        return self.run.errors().count(RELOADED)

    def stop(self):
        self.run.stop()
        self.desktop.stop()

    def failure(self):
        """What went wrong, or None."""
        if self.died is not None:
            return self.died
        if self.exit_code is None:
            return "did not exit within %.0f s of Escape" % EXIT_WAIT_SECONDS
        if self.exit_code != 0:
            return "exited with code %d after Escape" % self.exit_code
        return None


def table(flights, warm_up):
    """The report: one row per program."""
    header = ("program", "RSS start MB", "RSS middle MB", "RSS end MB", "RSS min-max MB",
              "slope after %.0f s MB/min" % warm_up, "fds start/end", "maps read again", "Escape to exit ms",
              "result")
    rows = [header]
    for flight in flights:
        samples = flight.samples
        if samples:
            sizes = [rss / KB_PER_MB for _, rss, _ in samples]
            slope = slope_mb_per_minute([s for s in samples if s[0] >= warm_up])
            row = ("%.1f" % sizes[0], "%.1f" % sizes[len(sizes) // 2], "%.1f" % sizes[-1],
                   "%.1f-%.1f" % (min(sizes), max(sizes)), "-" if slope is None else "%+.2f" % slope,
                   "%d/%d" % (samples[0][2], samples[-1][2]))
        else:
            row = ("-",) * 6
        reloads = "-" if flight.asks else "%d of %d" % (flight.reloads(), len(samples))
        exit_ms = "-" if flight.exit_seconds is None else "%.0f" % (flight.exit_seconds * 1000.0)
        rows.append((flight.name,) + row + (reloads, exit_ms, flight.failure() or "ok"))
    widths = [max(len(row[i]) for row in rows) for i in range(len(header))]
    return "\n".join("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip() for row in rows)


def main(arguments):
    if len(arguments) != 2:
        print("usage: soak.py MINUTES BUILD_DIR", file=sys.stderr)
        return 2
    try:
        minutes = float(arguments[0])
    except ValueError:
        minutes = 0.0
    if minutes <= 0:
        print("soak: MINUTES must be a number above 0", file=sys.stderr)
        return 2
    build_dir = os.path.abspath(arguments[1])
    for needed in [os.path.join(build_dir, name, name) for name in PROGRAMS] + [
            os.path.join(build_dir, "tools", "gorsk-make-sample-maps")]:
        if not os.access(needed, os.X_OK):
            print("soak: %s is not built" % needed, file=sys.stderr)
            return 1
    total = minutes * 60.0
    interval = min(SAMPLE_SECONDS, total / MIN_INTERVALS)
    warm_up = min(WARM_UP_MAX_SECONDS, total * WARM_UP_SHARE)
    print("soak: %s for %g min, sampling every %.0f s" % (", ".join(PROGRAMS), minutes, interval), flush=True)
    flights = []
    try:
        for name in PROGRAMS:
            flights.append(Flight(name, build_dir))
        flying = [flight for flight in flights if flight.open_window()]
        start = time.monotonic()
        next_sample = 0.0
        while True:
            now = time.monotonic() - start
            if now >= next_sample:
                for flight in flying:
                    flight.sample(now)
                next_sample += interval
            if now >= total:
                break
            time.sleep(max(0.0, min(next_sample, total) - (time.monotonic() - start)))
        for flight in flights:
            flight.press_escape()
    finally:
        for flight in flights:
            flight.stop()
    print(table(flights, warm_up))
    failures = ["%s: %s" % (flight.name, flight.failure()) for flight in flights if flight.failure()]
    for failure in failures:
        print("soak: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
