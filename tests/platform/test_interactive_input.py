"""The interactive-input contract (the last section of platform/platform.h) on a real desktop, one
body per case for both backends: input_probe opens the toolkit window on a private Xvfb server and
prints what TakeInputEvent hands out, xdotool presses keys, moves and clicks the pointer, turns the
wheel and resizes the window, and xdnd_drop drops files on it through XDND.

The environment names what runs: INPUT_PROBE the built probe, INPUT_PROBE_WINE=1 to run it under
Wine (WINEPREFIX the prepared prefix), INPUT_FLOOD the input flood tool and INPUT_XDND_DROP the
drop tool (both Linux programs; a case that needs one that is not named says it is skipped).
"""

import ctypes
import ctypes.util
import os
import queue
import re
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import launchers  # the tests' shared helpers (tests/support, on PYTHONPATH)
import xdesk

PROBE = os.environ.get("INPUT_PROBE", "")
UNDER_WINE = os.environ.get("INPUT_PROBE_WINE", "") == "1"
FLOOD = os.environ.get("INPUT_FLOOD", "")
XDND_DROP = os.environ.get("INPUT_XDND_DROP", "")

DESKTOP_SIZE = (1024, 768)
# The ANSI code page of a Wine prefix made under the C locale.
WINE_CODE_PAGE = "cp1252"
# The probe window's title and client size (tests/platform/input_probe.cpp).
PROBE_TITLE = "input probe"
PROBE_SIZE = (320, 240)
# How long the probe gets to start and to answer: Wine's first start in a prefix is slow.
START_SECONDS = 60.0 if UNDER_WINE else 20.0
ANSWER_SECONDS = 10.0
# The contract's key codes: letters and digits are their characters, the named keys count up from
# Escape in the order platform.h lists them, then F1..F12.
NAMED_KEYS = ["Escape", "Return", "Tab", "Space", "Backspace", "Up", "Down", "Left", "Right", "PageUp",
              "PageDown", "Home", "End", "Plus", "Minus", "Shift", "Control", "Alt"]
KEY = {name: 256 + index for index, name in enumerate(NAMED_KEYS)}
KEY.update({"F%d" % n: 256 + len(NAMED_KEYS) + n - 1 for n in range(1, 13)})

# xdotool's key name and the key the contract gives it.
KEY_CASES = [
    ("a", ord("A")), ("w", ord("W")), ("z", ord("Z")), ("q", ord("Q")), ("m", ord("M")), ("1", ord("1")),
    ("0", ord("0")), ("9", ord("9")), ("Up", KEY["Up"]), ("Down", KEY["Down"]), ("Left", KEY["Left"]),
    ("Right", KEY["Right"]), ("Prior", KEY["PageUp"]), ("Next", KEY["PageDown"]), ("Home", KEY["Home"]),
    ("End", KEY["End"]), ("F1", KEY["F1"]), ("F5", KEY["F5"]), ("F10", KEY["F10"]), ("F11", KEY["F11"]),
    ("F12", KEY["F12"]), ("equal", KEY["Plus"]), ("minus", KEY["Minus"]), ("KP_Add", KEY["Plus"]),
    ("KP_Subtract", KEY["Minus"]), ("Escape", KEY["Escape"]), ("Return", KEY["Return"]), ("space", KEY["Space"]),
    ("Tab", KEY["Tab"]), ("BackSpace", KEY["Backspace"]), ("Shift_L", KEY["Shift"]),
    ("Control_L", KEY["Control"]), ("Alt_L", KEY["Alt"]),
]
# Pointer buttons as xdotool numbers them, which the contract keeps; 4 and 5 turn the wheel.
WHEEL_CASES = [(4, 1.0), (5, -1.0)]
# The flood that must leave nothing queued, or at most one bounded round, and how long it lasts.
FLOOD_SECONDS = 0.5
# How long the probe may take to read such a flood once it looks again (SDL reads every X event,
# key events far more slowly than pointer moves).
FLOOD_DIGEST_SECONDS = 120.0
MAX_INPUT_EVENTS = 4096
# Resident memory a flood may add to a probe that never started interactive input.
FLOOD_GROWTH_KB = 20 * 1024
# A key held past the delay repeats at the rate (per second) set for the test.
REPEAT_DELAY_MS = 200
REPEAT_RATE = 20
REPEAT_HOLD_SECONDS = 0.8


# The core keyboard, for the X keyboard extension's calls.
XKB_USE_CORE_KEYBOARD = 0x100


def set_key_repeat(desktop, delay_ms=None, rate=None):
    """Keys held on the desktop repeat after delay_ms at rate per second, or never (no delay given)."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ("XAutoRepeatOn", "XAutoRepeatOff", "XCloseDisplay"):
        getattr(xlib, name).argtypes = [ctypes.c_void_p]
    xlib.XkbSetAutoRepeatRate.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
    connection = xlib.XOpenDisplay(desktop.display.encode())
    if not connection:
        raise RuntimeError("cannot open " + desktop.display)
    try:
        if delay_ms is None:
            xlib.XAutoRepeatOff(connection)
        else:
            xlib.XAutoRepeatOn(connection)
            xlib.XkbSetAutoRepeatRate(connection, XKB_USE_CORE_KEYBOARD, delay_ms, 1000 // rate)
    finally:
        xlib.XCloseDisplay(connection)


def wine_environment(desktop):
    env = desktop.environment()
    env.update(launchers.QUIET_WINE)
    return env


class Probe:
    """One run of input_probe on a desktop: its output lines as they come, commands in."""

    def __init__(self, desktop, passive=False):
        launcher = ["wine"] if UNDER_WINE else []
        env = wine_environment(desktop) if UNDER_WINE else desktop.environment()
        arguments = ["--passive"] if passive else []
        # Paths come in the system's narrow encoding: UTF-8 on Linux, the ANSI code page on Windows.
        self.process = subprocess.Popen(launcher + [PROBE] + arguments, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=1,
                                        encoding=WINE_CODE_PAGE if UNDER_WINE else "utf-8", errors="replace")
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def next_line(self, timeout=ANSWER_SECONDS):
        """The next output line; None when the probe ended or said nothing in time."""
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            return None
        if line is not None:
            self.seen.append(line)
        return line

    def expect(self, pattern, timeout=ANSWER_SECONDS, skip=r"round \d+"):
        """The next line that is not skipped must match pattern; returns the match."""
        deadline = time.monotonic() + timeout
        while True:
            line = self.next_line(max(0.0, deadline - time.monotonic()))
            if line is None:
                raise AssertionError("waited for %r; the probe said %r%s" % (pattern, self.seen[-12:], self.errors()))
            if skip and re.fullmatch(skip, line):
                continue
            match = re.fullmatch(pattern, line)
            if match is None:
                raise AssertionError("expected %r, got %r (before: %r)" % (pattern, line, self.seen[-12:-1]))
            return match

    def drain(self, quiet=0.3):
        """Every line said until the probe is quiet for the given time."""
        lines = []
        while True:
            line = self.next_line(quiet)
            if line is None:
                return lines
            lines.append(line)

    def command(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()

    def errors(self):
        if self.process.poll() is None:
            return ""
        return "\nexit %s, stderr: %s" % (self.process.returncode, self.process.stderr.read())

    def stop(self):
        if self.process.poll() is None:
            try:
                self.command("quit")
                self.process.wait(timeout=ANSWER_SECONDS)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            try:
                stream.close()
            except OSError:
                pass


class InteractiveInputTest(unittest.TestCase):
    """A desktop and a probe on it per test; the probe's window has the keyboard focus."""

    passive = False
    window_manager = None

    def setUp(self):
        if not PROBE:
            self.fail("INPUT_PROBE must name the built input_probe")
        self.desktop = xdesk.Desktop(*DESKTOP_SIZE)
        self.addCleanup(self.desktop.stop)
        if UNDER_WINE:
            self.addCleanup(self.stop_wine_server)
        if self.window_manager is not None:
            if shutil.which(self.window_manager) is None:
                self.skipTest(self.window_manager + " is not installed")
            self.assertTrue(self.desktop.start_window_manager(self.window_manager), "the window manager did not start")
        # Keys do not repeat unless a case asks them to.
        set_key_repeat(self.desktop)
        self.probe = Probe(self.desktop, self.passive)
        self.addCleanup(self.probe.stop)
        self.probe.expect(r"ready %d %d" % PROBE_SIZE, timeout=START_SECONDS)
        self.window = self.find_window()
        self.desktop.tool("xdotool", "windowfocus", "--sync", self.window)
        self.probe.drain()

    def stop_wine_server(self):
        for step in (["wineserver", "-k"], ["wineserver", "-w"]):
            subprocess.run(step, env=wine_environment(self.desktop), timeout=START_SECONDS,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def find_window(self):
        """The X window of the probe's toolkit window: where xdotool sends the pointer and keys."""
        def shown():
            found = [w for w in self.desktop.windows() if w.name == PROBE_TITLE and self.desktop.viewable(w.window_id)]
            return found[0].window_id if found else None

        window = xdesk.wait_until(shown, timeout=START_SECONDS)
        self.assertIsNotNone(window, "the probe's window never showed")
        return window

    def flood(self):
        """Pointer moves over the whole screen and key taps from another client; the tool's report."""
        done = subprocess.run([FLOOD, str(FLOOD_SECONDS)], env=self.desktop.environment(), capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def xdotool(self, *arguments):
        self.desktop.tool("xdotool", *[str(a) for a in arguments])

    def client_size(self):
        self.probe.command("size")
        match = self.probe.expect(r"size (\d+) (\d+)", skip=r"round \d+|move .*|resize .*")
        return int(match.group(1)), int(match.group(2))

    def window_origin(self):
        """The X window's top-left corner on the screen."""
        text = self.desktop.tool("xdotool", "getwindowgeometry", self.window)
        x, y = re.search(r"Position: (-?\d+),(-?\d+)", text).groups()
        return int(x), int(y)

    def pointer_offset(self):
        """Where a point of the X window lies in client coordinates, less the point: (0, 0) where the X
        window is the client area (SDL), the frame's left and top where it is the whole window (Wine
        may show it either way)."""
        self.xdotool("mousemove", "--window", self.window, 10, 10)
        self.probe.drain()
        self.xdotool("mousemove", "--window", self.window, 20, 20)
        match = self.probe.expect(r"move (-?\d+) (-?\d+) 10 10")
        offset = (int(match.group(1)) - 20, int(match.group(2)) - 20)
        if not UNDER_WINE:
            self.assertEqual(offset, (0, 0))
        self.probe.drain()
        return offset


class KeysTest(InteractiveInputTest):

    def test_each_key_goes_down_and_up_with_its_code_and_is_held_between(self):
        for name, code in KEY_CASES:
            with self.subTest(key=name):
                self.xdotool("keydown", name)
                self.probe.expect(r"key-down %d 0 1" % code)
                self.xdotool("keyup", name)
                self.probe.expect(r"key-up %d 0" % code)

    def test_a_held_key_repeats_and_stays_held_until_released(self):
        set_key_repeat(self.desktop, REPEAT_DELAY_MS, REPEAT_RATE)
        self.xdotool("keydown", "w")
        time.sleep(REPEAT_HOLD_SECONDS)
        self.xdotool("keyup", "w")
        self.probe.expect(r"key-down %d 0 1" % ord("W"))
        repeats = 0
        while True:
            match = self.probe.expect(r"key-(down|up) %d (\d)( \d)?" % ord("W"))
            if match.group(1) == "up":
                break
            self.assertEqual(match.group(2), "1", "a repeat is marked as one")
            repeats += 1
        self.assertGreater(repeats, 0, "a key held past the repeat delay repeated")

    def test_keys_held_when_the_focus_leaves_are_released(self):
        self.xdotool("keydown", "a")
        self.probe.expect(r"key-down %d 0 1" % ord("A"))
        self.desktop.drop_keyboard_focus()
        self.probe.expect(r"key-up %d 0" % ord("A"))
        self.xdotool("keyup", "a")


class PointerTest(InteractiveInputTest):

    def test_moves_give_the_position_and_the_distance_from_the_last_move(self):
        left, top = self.pointer_offset()
        for x, y, dx, dy in [(60, 50, 40, 30), (61, 50, 1, 0), (30, 90, -31, 40), (300, 220, 270, 130)]:
            with self.subTest(to=(x, y)):
                self.xdotool("mousemove", "--window", self.window, x, y)
                self.probe.expect(r"move %d %d %d %d" % (x + left, y + top, dx, dy))

    def test_a_drag_gives_down_moves_and_up_with_where_each_happened(self):
        left, top = self.pointer_offset()
        for button in (1, 2, 3):
            with self.subTest(button=button):
                self.xdotool("mousemove", "--window", self.window, 40, 40)
                self.probe.drain()
                self.xdotool("mousedown", button)
                self.probe.expect(r"button-down %d %d %d" % (button, 40 + left, 40 + top))
                self.xdotool("mousemove", "--window", self.window, 120, 90)
                self.probe.expect(r"move %d %d 80 50" % (120 + left, 90 + top))
                self.xdotool("mouseup", button)
                self.probe.expect(r"button-up %d %d %d" % (button, 120 + left, 90 + top))

    def test_a_drag_released_outside_the_window_still_ends(self):
        left, top = self.pointer_offset()
        self.xdotool("mousemove", "--window", self.window, 100, 100)
        self.probe.drain()
        self.xdotool("mousedown", 1)
        self.probe.expect(r"button-down 1 %d %d" % (100 + left, 100 + top))
        outside_x = PROBE_SIZE[0] + 100
        self.xdotool("mousemove", "--window", self.window, outside_x, 100)
        self.xdotool("mouseup", 1)
        self.probe.expect(r"button-up 1 %d %d" % (outside_x + left, 100 + top), skip=r"round \d+|move .*")

    def test_the_wheel_turns_by_whole_steps_away_from_and_towards_the_user(self):
        self.xdotool("mousemove", "--window", self.window, 100, 100)
        self.probe.drain()
        for button, steps in WHEEL_CASES:
            with self.subTest(button=button):
                self.xdotool("click", button)
                self.probe.expect(r"wheel %.3f" % steps)


class WindowTest(InteractiveInputTest):

    def test_a_resize_from_outside_gives_the_new_client_size(self):
        for width, height in [(400, 300), (200, 150)]:
            with self.subTest(size=(width, height)):
                self.xdotool("windowsize", self.window, width, height)
                match = self.probe.expect(r"resize (\d+) (\d+)", skip=r"round \d+|move .*")
                resized = (int(match.group(1)), int(match.group(2)))
                if not UNDER_WINE:
                    self.assertEqual(resized, (width, height))
                self.assertEqual(self.client_size(), resized)

    def test_desktop_full_screen_covers_the_screen_and_comes_back(self):
        if not UNDER_WINE and self.window_manager is None:
            self.skipTest("SDL leaves full screen to the window manager")
        before = self.client_size()
        # The desktop may pass through other sizes on the way (Wine frames the restored window
        # after giving it its outer size); the last one must be the screen, then the size before.
        for command, size in [("full-screen 1", DESKTOP_SIZE), ("full-screen 0", before)]:
            with self.subTest(command=command):
                self.probe.command(command)
                self.probe.expect(command)
                target = "%d %d" % size
                self.probe.expect(r"resize " + target, skip=r"round \d+|move .*|resize (?!%s$).*" % target)
                # Under Wine a window manager may move it to and fro a few times before it settles.
                self.assertEqual(xdesk.wait_until(lambda: self.client_size() == size, timeout=ANSWER_SECONDS), True)

    def test_a_close_request_is_only_recorded_and_the_window_stays(self):
        self.desktop.request_close(self.window)
        self.probe.expect(r"close")
        self.assertEqual(self.client_size(), PROBE_SIZE)
        self.assertTrue(self.desktop.viewable(self.window))

    def test_no_controller_reads_as_not_connected_and_the_clock_runs_steadily(self):
        self.probe.command("controller")
        self.probe.expect(r"controller 0( 0\.000){6}")
        self.probe.command("clock 50")
        match = self.probe.expect(r"clock (\d+\.\d+) (\d+\.\d+)")
        before, after = float(match.group(1)), float(match.group(2))
        self.assertGreaterEqual(before, 0.0)
        self.assertGreaterEqual(after - before, 0.05)


class WindowManagerTest(WindowTest):
    """The same with a window manager that frames the window and makes it full screen itself."""

    window_manager = "openbox"


class DropTest(InteractiveInputTest):

    def test_two_dropped_files_come_as_two_paths_then_the_end_of_the_drop(self):
        if not XDND_DROP:
            self.skipTest("INPUT_XDND_DROP names no drop tool")
        folder = tempfile.mkdtemp(prefix="drop-")
        self.addCleanup(shutil.rmtree, folder, True)
        paths = [os.path.join(folder, "first map.bmp"), os.path.join(folder, "100%-grün")]
        for path in paths:
            with open(path, "wb") as f:
                f.write(b"BM")
        x, y = self.window_origin()
        done = subprocess.run([XDND_DROP, self.window, str(x + 20), str(y + 20)] + paths,
                              env=self.desktop.environment(), capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        expected = [self.as_seen(path) for path in paths]
        for path in expected:
            self.assertEqual(self.probe.expect(r"drop (.*)", skip=r"round \d+|move .*").group(1), path)
        self.probe.expect(r"drop-end")

    def as_seen(self, path):
        """The path as the program sees it: Wine's drive Z: is the root folder."""
        return "Z:" + path.replace("/", "\\") if UNDER_WINE else path


class FloodTest(InteractiveInputTest):

    def test_a_flood_while_the_program_looks_away_comes_in_bounded_rounds_of_merged_moves(self):
        if not FLOOD:
            self.skipTest("INPUT_FLOOD names no flood tool")
        self.xdotool("mousemove", "--window", self.window, 100, 100)
        self.probe.drain()
        # The probe takes nothing while the flood runs, then one round at a time.
        self.probe.command("hold %d" % int((FLOOD_SECONDS + 1.0) * 1000))
        report = self.flood()
        self.probe.expect(r"held", timeout=ANSWER_SECONDS + FLOOD_SECONDS, skip=None)
        # The first round comes once SDL has read everything the flood left waiting (seconds).
        self.probe.expect(r"round (\d+)", timeout=FLOOD_DIGEST_SECONDS, skip=r"(?!round ).*")
        # The probe answers between two rounds, once the system has handed over the rest.
        self.probe.command("size")
        self.probe.expect(r"size %d %d" % PROBE_SIZE, timeout=FLOOD_DIGEST_SECONDS, skip=r"(?!size ).*")
        rounds = [int(line.split()[1]) for line in self.probe.seen if line.startswith("round ")]
        moves = int(re.search(r"(\d+) moves", report).group(1))
        self.assertLessEqual(max(rounds), MAX_INPUT_EVENTS, report)
        self.assertLess(sum(rounds), moves, "moves merged: " + report)


class PassiveFloodTest(InteractiveInputTest):
    """A probe that never starts interactive input, as voxelscape and paintscape never do."""

    passive = True

    def test_without_interactive_input_a_flood_queues_nothing_and_adds_no_memory(self):
        if not FLOOD:
            self.skipTest("INPUT_FLOOD names no flood tool")
        before = None if UNDER_WINE else xdesk.resident_kb(self.probe.process.pid)
        report = self.flood()
        # The answer comes once the system has handed the flood to the program's message loop
        # (under Wine, the first look at its messages reads every X event the flood left).
        self.probe.command("count")
        self.probe.expect(r"count 0", timeout=FLOOD_DIGEST_SECONDS, skip=None)
        if before is not None:
            self.assertLessEqual(xdesk.resident_kb(self.probe.process.pid) - before, FLOOD_GROWTH_KB, report)
        self.xdotool("keydown", "a")
        self.xdotool("keyup", "a")
        self.probe.command("count")
        self.probe.expect(r"count 0", skip=None)

    def test_without_interactive_input_the_window_takes_no_drops(self):
        if not XDND_DROP:
            self.skipTest("INPUT_XDND_DROP names no drop tool")
        x, y = self.window_origin()
        done = subprocess.run([XDND_DROP, self.window, str(x + 20), str(y + 20), "/tmp"],
                              env=self.desktop.environment(), capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.probe.command("count")
        self.probe.expect(r"count 0", skip=None)


if __name__ == "__main__":
    unittest.main()
