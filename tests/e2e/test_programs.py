"""End-to-end tests of a terrain program, driven in its own Xvfb server as a person would drive it:
the credit box and the full-screen question, the two window forms, close requests, the mouse,
Escape, input floods, desktops that fail the program (no OpenGL, a window destroyed or a connection
killed by another client), running with or without map files, and the one-line messages on
standard error.

The program comes from the environment: E2E_PROGRAM names a row of PROGRAMS, E2E_BINARY is the
built program, E2E_MAKE_MAPS the sample-map generator and E2E_FLOOD the input flood tool.
"""

import os
import re
import shutil
import subprocess
import time
import unittest

import xdesk


class Program:
    """What a person sees of one program."""

    def __init__(self, title, width, height, mouse_steers):
        self.title = title
        self.width = width
        self.height = height
        self.mouse_steers = mouse_steers  # the pointer's client row sets the horizon


PROGRAMS = {
    "voxelscape": Program("Voxel", 640, 480, mouse_steers=True),
    "paintscape": Program("Brindlemark 100% shaderfree 100% non 3d ^^", 800, 600, mouse_steers=False),
}

NAME = os.environ.get("E2E_PROGRAM", "voxelscape")
PROGRAM = PROGRAMS[NAME]
BINARY = os.environ.get("E2E_BINARY", "")
MAKE_MAPS = os.environ.get("E2E_MAKE_MAPS", "")
FLOOD = os.environ.get("E2E_FLOOD", "")

# The caption of the credit box the parameter "info" brings up.
CREDIT_CAPTION = "GKrequest"
# The screen the windowed form is opened on unless a test needs another.
DESKTOP_SIZE = (1024, 768)
# Ground of a missing colour map.
WHITE = (255, 255, 255)
# Motif hint bits: which fields are set, the close function, the title decoration.
MOTIF_FUNCTIONS_SET = 0x1
MOTIF_DECORATIONS_SET = 0x2
MOTIF_FUNCTION_CLOSE = 0x20
MOTIF_DECORATION_TITLE = 0x8
# Pointer moves in the burst that must not hold up Escape.
MOTION_BURST = 3000
# A window manager that frames windows and says so in _NET_FRAME_EXTENTS.
WINDOW_MANAGER = "openbox"
# How long the flood of pointer moves and key taps lasts, and what the program may take after it:
# the time from Escape to the exit, and the growth of its resident memory over the flood. Leaving
# full screen adds SDL's own wait for the desktop (about 0.1 s, several times that on a loaded
# machine), so that form gets a second more.
FLOOD_SECONDS = 4
FLOOD_ESCAPE_SECONDS = 1.0
FLOOD_ESCAPE_SECONDS_FULL_SCREEN = 2.0
FLOOD_GROWTH_KB = 20 * 1024
# How often the program's resident memory is read during the flood.
RSS_POLL_SECONDS = 0.1
# A client row that lies below the rows that steer: the horizon is at its highest there.
STEERING_FLOOR_ROW = 300
# Bits per pixel of the full-screen mode both programs ask for.
FULL_SCREEN_BITS = 32
# Exit code of a program that has no display to open its window on.
NO_DISPLAY_EXIT = 1
# X display numbers tried for one that no server answers on.
UNUSED_DISPLAYS = range(170, 270)


def motif_hints(text):
    """The five numbers of a _MOTIF_WM_HINTS property as xprop prints it."""
    return [int(value, 16) for value in re.findall(r"0x[0-9a-fA-F]+", text)]


def top_white_row(picture):
    """The first row holding a white pixel, or None."""
    for y, row in enumerate(picture.rows):
        if WHITE in row:
            return y
    return None


class ProgramTest(xdesk.ProgramTestCase):
    """Starts desktops and runs and cleans every one of them up."""

    title = PROGRAM.title

    def setUp(self):
        if not BINARY or not MAKE_MAPS:
            self.fail("E2E_BINARY and E2E_MAKE_MAPS must name the built program and map generator")

    def desktop(self, width, height):
        desktop = xdesk.Desktop(width, height)
        self.addCleanup(desktop.stop)
        return desktop

    def run_program(self, desktop, arguments=(), maps=True):
        run = xdesk.ProgramRun(desktop, BINARY, arguments, MAKE_MAPS if maps else None)
        self.addCleanup(run.stop)
        return run

    def program_windows(self, desktop):
        return desktop.program_windows(NAME)


class CreditAndQuestionTest(ProgramTest):

    def test_info_shows_credit_box_before_the_question(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop, ["info"])
        credit = self.wait_box(desktop, run)
        self.assertEqual(credit.name, CREDIT_CAPTION)
        self.assertEqual(desktop.program_windows(NAME), [])
        self.answer_box(desktop, credit, "Return")
        question = xdesk.wait_until(
            lambda: [box for box in desktop.message_boxes() if box.name == PROGRAM.title])
        self.assertTrue(question, "the question did not follow the credit box")
        self.answer_box(desktop, question[0], "Escape")
        self.wait_window(desktop, run)
        self.quit_with_escape(desktop, run)

    def test_first_box_depends_on_first_parameter_exactly(self):
        cases = [
            (["info", "more"], CREDIT_CAPTION),
            (["INFO"], PROGRAM.title),
            (["Info"], PROGRAM.title),
            (["information"], PROGRAM.title),
            ([""], PROGRAM.title),
            ([], PROGRAM.title),
            (["more", "info"], PROGRAM.title),
        ]
        desktop = self.desktop(*DESKTOP_SIZE)
        for arguments, first_caption in cases:
            with self.subTest(arguments=arguments):
                run = xdesk.ProgramRun(desktop, BINARY, arguments)
                try:
                    self.assertEqual(self.wait_box(desktop, run).name, first_caption)
                finally:
                    run.stop()
                self.assertTrue(xdesk.wait_until(lambda: not desktop.message_boxes()))


class WindowFormTest(ProgramTest):

    def test_no_opens_a_centred_window_cut_to_the_screen(self):
        width, height = PROGRAM.width, PROGRAM.height
        # Screen size, then the client rectangle expected there (no frame on a bare X server).
        cases = [
            ((1024, 768), ((1024 - width) // 2, (768 - height) // 2, width, height)),
            ((width - 40, height - 80), (0, 0, width - 40, height - 80)),
            ((1024, height - 80), ((1024 - width) // 2, 0, width, height - 80)),
        ]
        for screen, (x, y, client_width, client_height) in cases:
            with self.subTest(screen=screen):
                desktop = xdesk.Desktop(*screen)
                run = xdesk.ProgramRun(desktop, BINARY, [], MAKE_MAPS)
                try:
                    window = self.open_windowed(desktop, run)
                    self.assertEqual(window.name, PROGRAM.title)
                    self.assertEqual((window.x, window.y, window.width, window.height),
                                     (x, y, client_width, client_height))
                    self.quit_with_escape(desktop, run)
                finally:
                    run.stop()
                    desktop.stop()

    def test_no_centres_the_framed_window_under_a_window_manager(self):
        if shutil.which(WINDOW_MANAGER) is None:
            self.skipTest(WINDOW_MANAGER + " is not installed")
        for screen in [(1024, 768), (PROGRAM.width - 40, PROGRAM.height - 80)]:
            with self.subTest(screen=screen):
                desktop = xdesk.Desktop(*screen)
                self.addCleanup(desktop.stop)
                self.assertTrue(desktop.start_window_manager(WINDOW_MANAGER), "the window manager did not start")
                run = xdesk.ProgramRun(desktop, BINARY, [], MAKE_MAPS)
                self.addCleanup(run.stop)
                window = self.open_windowed(desktop, run)
                left, right, top, bottom = [int(value) for value in re.findall(
                    r"\d+", desktop.property(window.window_id, "_NET_FRAME_EXTENTS"))]
                # The outer rectangle, frame included, is cut to the screen and centred on it.
                outer_width = min(PROGRAM.width + left + right, screen[0])
                outer_height = min(PROGRAM.height + top + bottom, screen[1])
                expected = ((screen[0] - outer_width) // 2 + left, (screen[1] - outer_height) // 2 + top,
                            outer_width - left - right, outer_height - top - bottom)
                placed = xdesk.wait_until(lambda: [w for w in desktop.program_windows(NAME)
                                                   if (w.x, w.y, w.width, w.height) == expected])
                self.assertTrue(placed, "expected %r, got %r" % (expected, desktop.program_windows(NAME)))
                self.quit_with_escape(desktop, run)

    def test_windowed_form_has_a_title_bar_without_close_box_and_a_fixed_size(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop)
        window = self.open_windowed(desktop, run)
        flags, functions, decorations = motif_hints(desktop.property(window.window_id, "_MOTIF_WM_HINTS"))[:3]
        self.assertTrue(flags & MOTIF_FUNCTIONS_SET and not functions & MOTIF_FUNCTION_CLOSE)
        self.assertTrue(flags & MOTIF_DECORATIONS_SET and decorations & MOTIF_DECORATION_TITLE)
        size_hints = desktop.tool("xprop", "-id", window.window_id, "WM_NORMAL_HINTS")
        fixed = "%d by %d" % (PROGRAM.width, PROGRAM.height)
        self.assertIn("minimum size: " + fixed, size_hints)
        self.assertIn("maximum size: " + fixed, size_hints)
        self.quit_with_escape(desktop, run)

    def test_yes_on_a_screen_with_the_mode_opens_a_frameless_window_at_the_origin(self):
        desktop = self.desktop(PROGRAM.width, PROGRAM.height)
        run = self.run_program(desktop)
        self.answer_question(desktop, run, "Return")
        window = self.wait_window(desktop, run)
        self.assertEqual((window.x, window.y, window.width, window.height),
                         (0, 0, PROGRAM.width, PROGRAM.height))
        flags, _functions, decorations = motif_hints(desktop.property(window.window_id, "_MOTIF_WM_HINTS"))[:3]
        self.assertTrue(flags & MOTIF_DECORATIONS_SET)
        self.assertEqual(decorations, 0)
        self.wait_picture(desktop, window, lambda picture: picture.colours() != {(0, 0, 0)},
                          "the full-screen window never showed a drawn frame")
        self.quit_with_escape(desktop, run)

    def test_yes_with_a_mode_the_screen_lacks_ends_at_once_without_window(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop)
        self.answer_question(desktop, run, "Return")
        seen = []

        def ended():
            seen.extend(desktop.program_windows(NAME))
            return not run.running()

        self.assertTrue(xdesk.wait_until(ended), "the program kept running")
        self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(seen, [])
        self.assertEqual(desktop.message_boxes(), [])
        # One line says which mode was looked for and which modes the display has.
        self.assertEqual(run.output(), run.errors())
        self.assertEqual(run.errors(), "%s: no full-screen mode %d x %d at %d bits per pixel; the display has "
                         "%d x %d at 32 bits per pixel\n" % (NAME, PROGRAM.width, PROGRAM.height, FULL_SCREEN_BITS,
                                                             DESKTOP_SIZE[0], DESKTOP_SIZE[1]))


class InputTest(ProgramTest):

    def test_close_request_leaves_the_program_running(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop)
        window = self.open_windowed(desktop, run)
        desktop.request_close(window.window_id)
        after = desktop.screenshot(window.window_id)
        # The flight goes on: the picture keeps changing in the same window.
        self.wait_picture(desktop, window, lambda picture: picture.rows != after.rows,
                          "the picture stopped changing after the close request")
        self.assertTrue(run.running())
        self.assertEqual([w.window_id for w in desktop.program_windows(NAME)], [window.window_id])
        self.quit_with_escape(desktop, run)

    def test_pointer_row_steers_the_horizon(self):
        if not PROGRAM.mouse_steers:
            self.skipTest(NAME + " does not read the mouse")
        desktop = self.desktop(*DESKTOP_SIZE)
        # Without maps the ground is flat and white, so only the horizon changes the picture.
        run = self.run_program(desktop, maps=False)
        window = self.open_windowed(desktop, run)
        desktop.move_pointer(window.x + window.width // 2, window.y + STEERING_FLOOR_ROW)
        self.wait_picture(desktop, window, lambda picture: len(picture.colours()) == 1,
                          "with the highest horizon the flat ground still showed")
        desktop.move_pointer(0, 0)
        outside = self.wait_picture(desktop, window, lambda picture: top_white_row(picture) is not None,
                                    "with the pointer outside the window no ground showed")
        desktop.move_pointer(window.x + window.width // 2, window.y + 40)
        self.wait_picture(desktop, window,
                          lambda picture: (top_white_row(picture) or window.height) < top_white_row(outside),
                          "the pointer on row 40 did not raise the far edge of the ground")
        self.quit_with_escape(desktop, run)

    def test_motion_burst_does_not_hold_up_escape(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop)
        window = self.open_windowed(desktop, run)
        moves = []
        for i in range(MOTION_BURST):
            moves += ["mousemove", str(window.x + i % window.width), str(window.y + (7 * i) % window.height)]
        subprocess.run(["xdotool"] + moves, env=desktop.environment(), check=True, timeout=60)
        self.quit_with_escape(desktop, run)

    def test_escape_ends_the_program_with_exit_code_0(self):
        def tap(desktop):
            desktop.key("Escape")

        def tap_while_no_window_has_focus(desktop):
            desktop.drop_keyboard_focus()
            desktop.key("Escape")

        def hold_while_no_window_has_focus(desktop):
            desktop.drop_keyboard_focus()
            desktop.tool("xdotool", "keydown", "Escape")
            self.addCleanup(desktop.tool, "xdotool", "keyup", "Escape")

        for press in (tap, tap_while_no_window_has_focus, hold_while_no_window_has_focus):
            with self.subTest(press=press.__name__):
                desktop = xdesk.Desktop(*DESKTOP_SIZE)
                self.addCleanup(desktop.stop)
                run = xdesk.ProgramRun(desktop, BINARY, [], MAKE_MAPS)
                self.addCleanup(run.stop)
                self.open_windowed(desktop, run)
                press(desktop)
                self.assertEqual(run.wait_exit(), 0, run.output())
                self.assertEqual(desktop.program_windows(NAME), [])


class FloodTest(ProgramTest):
    """An input flood from another client; ctest runs this class alone, so the time from Escape to
    the exit measures the program, not other tests sharing the processor."""

    def test_input_flood_neither_holds_up_escape_nor_grows_memory(self):
        if not FLOOD:
            self.fail("E2E_FLOOD must name the built flood tool")
        # Screen size, the answer to the question (the windowed or the full-screen form) and the
        # time the program may take from Escape to its exit.
        cases = [(DESKTOP_SIZE, "Escape", FLOOD_ESCAPE_SECONDS),
                 ((PROGRAM.width, PROGRAM.height), "Return", FLOOD_ESCAPE_SECONDS_FULL_SCREEN)]
        for screen, answer, escape_seconds in cases:
            with self.subTest(answer=answer):
                desktop = xdesk.Desktop(*screen)
                self.addCleanup(desktop.stop)
                run = self.run_program(desktop)
                self.answer_question(desktop, run, answer)
                window = self.wait_window(desktop, run)
                self.wait_picture(desktop, window, lambda picture: picture.colours() != {(0, 0, 0)},
                                  "the window never showed a drawn frame")
                self.flood_then_escape(desktop, run, escape_seconds)

    def flood_then_escape(self, desktop, run, escape_seconds):
        """Floods the desktop, then presses Escape: the program must end in time, its memory level."""
        before = xdesk.resident_kb(run.process.pid)
        flood = subprocess.Popen([FLOOD, str(FLOOD_SECONDS)], env=desktop.environment(), stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        self.addCleanup(lambda: flood.poll() is not None or (flood.kill(), flood.wait()))
        peak = before
        while flood.poll() is None:
            peak = max(peak, xdesk.resident_kb(run.process.pid) or 0)
            time.sleep(RSS_POLL_SECONDS)
        report = flood.stdout.read()
        self.assertEqual(flood.returncode, 0, report)
        self.assertTrue(run.running(), "the program ended during the flood:\n" + run.output())
        peak = max(peak, xdesk.resident_kb(run.process.pid) or 0)
        # The clock starts once xdotool has sent Escape and gone, so its own start-up on a busy
        # machine is not counted against the program.
        desktop.key("Escape")
        sent = time.monotonic()
        code = run.wait_exit(timeout=escape_seconds)
        took = time.monotonic() - sent
        figures = "%s; exit code %s %.2f s after Escape; resident memory %d kB before, %d kB at its peak; %s" % (
            report.strip(), code, took, before, peak, run.output())
        self.assertEqual(code, 0, figures)
        self.assertLessEqual(peak - before, FLOOD_GROWTH_KB, figures)


class FaultTest(ProgramTest):
    """Desktops that fail the program or get in its way: it ends with one line, or copes."""

    def test_without_opengl_one_line_and_exit_code_1(self):
        # Screen size and the answer to the question (the windowed or the full-screen form).
        cases = [(DESKTOP_SIZE, "Escape"), ((PROGRAM.width, PROGRAM.height), "Return")]
        for screen, answer in cases:
            with self.subTest(answer=answer):
                desktop = xdesk.Desktop(*screen, glx=False)
                self.addCleanup(desktop.stop)
                run = self.run_program(desktop)
                self.answer_question(desktop, run, answer)
                self.assertEqual(run.wait_exit(), 1, run.output())
                lines = run.output().splitlines()
                self.assertEqual(len(lines), 1, run.output())
                self.assertRegex(lines[0], "^%s: cannot create the (window|OpenGL context) on display %s: ." % (
                    NAME, re.escape(desktop.display)))
                self.assertEqual(desktop.program_windows(NAME), [])

    def test_window_taken_away_by_another_client_ends_with_one_line_and_exit_code_1(self):
        destroyed = "the window was destroyed by another program on display "
        lost = "lost the connection to display "
        # Screen size, the answer to the question, what the other client does, the line it ends with.
        cases = [
            (DESKTOP_SIZE, "Escape", "windowclose", destroyed),  # XDestroyWindow
            ((PROGRAM.width, PROGRAM.height), "Return", "windowclose", destroyed),
            (DESKTOP_SIZE, "Escape", "windowkill", lost),  # XKillClient
        ]
        for screen, answer, action, line in cases:
            with self.subTest(answer=answer, action=action):
                desktop = xdesk.Desktop(*screen)
                self.addCleanup(desktop.stop)
                run = self.run_program(desktop)
                self.answer_question(desktop, run, answer)
                window = self.wait_window(desktop, run)
                desktop.tool("xdotool", action, window.window_id)
                self.assertEqual(run.wait_exit(), 1, run.output())
                self.assertEqual(run.output(), "%s: %s%s\n" % (NAME, line, desktop.display))


class MapsTest(ProgramTest):

    def test_runs_with_and_without_maps(self):
        for maps in (False, True):
            with self.subTest(maps=maps):
                desktop = xdesk.Desktop(*DESKTOP_SIZE)
                self.addCleanup(desktop.stop)
                run = xdesk.ProgramRun(desktop, BINARY, [], MAKE_MAPS if maps else None)
                self.addCleanup(run.stop)
                desktop.move_pointer(0, 0)
                window = self.open_windowed(desktop, run)
                # The rows at the very bottom always keep the clear colour.
                sky = desktop.screenshot(window.window_id).pixel(0, window.height - 1)
                if maps:
                    self.wait_picture(desktop, window, lambda picture: len(picture.colours() - {sky, WHITE}) > 0,
                                      "the maps' colours never showed")
                else:
                    picture = self.wait_picture(desktop, window, lambda picture: WHITE in picture.colours(),
                                                "no white ground showed without maps")
                    if PROGRAM.mouse_steers:
                        self.assertEqual(picture.colours(), {sky, WHITE})
                self.quit_with_escape(desktop, run)

    def test_each_missing_map_is_named_on_standard_error(self):
        height_line = ("%s: height.bmp is missing in {0}, so the ground is flat at height 255 "
                       "(run 'gorsk-mapcheck {0}' to check the maps)" % NAME)
        colour_line = ("%s: color.bmp is missing in {0}, so the ground is white "
                       "(run 'gorsk-mapcheck {0}' to check the maps)" % NAME)
        # Maps made, files then taken away, and the lines standard error must hold.
        cases = [
            (True, (), []),
            (True, ("height.bmp",), [height_line]),
            (True, ("color.bmp",), [colour_line]),
            (False, (), [height_line, colour_line]),
        ]
        desktop = self.desktop(*DESKTOP_SIZE)
        for maps, without, lines in cases:
            with self.subTest(maps=maps, without=without):
                run = xdesk.ProgramRun(desktop, BINARY, [], MAKE_MAPS if maps else None, without)
                try:
                    self.open_windowed(desktop, run)
                    folder = os.path.realpath(run.folder)
                    self.assertEqual(run.errors().splitlines(), [line.format(folder) for line in lines])
                    self.quit_with_escape(desktop, run)
                finally:
                    run.stop()


class DisplayTest(ProgramTest):

    def test_a_display_that_cannot_be_had_is_named_in_one_line(self):
        unused = next(number for number in UNUSED_DISPLAYS
                      if not os.path.exists("/tmp/.X11-unix/X%d" % number) and
                      not os.path.exists("/tmp/.X%d-lock" % number))
        environment = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        # DISPLAY's value (None: not set) and the line standard error must hold.
        cases = [
            (None, "%s: no display: set DISPLAY or run under an X server" % NAME),
            (":%d" % unused, "%s: cannot open the X display :%d named by DISPLAY: nothing answers there, "
                             "or it refuses this user" % (NAME, unused)),
        ]
        for display, line in cases:
            with self.subTest(display=display):
                env = dict(environment)
                if display is not None:
                    env["DISPLAY"] = display
                done = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=xdesk.STARTUP_SECONDS)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (NO_DISPLAY_EXIT, "", line + "\n"))


if __name__ == "__main__":
    unittest.main()
