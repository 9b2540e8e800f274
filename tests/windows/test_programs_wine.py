"""End-to-end tests of a Windows build of a terrain program, run under Wine in its own Xvfb
servers and driven as a person would: the credit box and the full-screen question, the windowed
form, a refused full-screen mode, the mouse, a close request and Escape.

The environment names what runs: WINE_E2E_PROGRAM a row of PROGRAMS, WINE_E2E_EXE the built
.exe, WINE_E2E_MAKE_MAPS the sample-map generator (.exe, run under Wine as well) and WINEPREFIX
the prepared Wine prefix. Wine's windows are X windows of the class "<program>.exe"; its message
boxes carry a window menu, the toolkit window does not.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xdesk  # noqa: E402  (the Linux end-to-end tests' desktop helpers)


class Program:
    """What a person sees of one program."""

    def __init__(self, title, width, height, mouse_steers):
        self.title = title
        self.width = width
        self.height = height
        self.mouse_steers = mouse_steers


PROGRAMS = {
    "voxelscape": Program("Voxel", 640, 480, mouse_steers=True),
    "paintscape": Program("Brindlemark 100% shaderfree 100% non 3d ^^", 800, 600, mouse_steers=False),
}

NAME = os.environ.get("WINE_E2E_PROGRAM", "voxelscape")
PROGRAM = PROGRAMS[NAME]
EXE = os.environ.get("WINE_E2E_EXE", "")
MAKE_MAPS = os.environ.get("WINE_E2E_MAKE_MAPS", "")

CREDIT_CAPTION = "GKrequest"
DESKTOP_SIZE = (1024, 768)
# Wine's window for the input method: one per process, never shown.
IME_WINDOW = "Default IME"
# Motif decoration bit of a window menu: message boxes have one, the toolkit window has none.
MOTIF_DECORATION_MENU = 0x10
# The frame AdjustWindowRect adds to a WS_CAPTION window in a fresh Wine prefix: left, right,
# top (border and caption), bottom. The X window is the client area; Wine draws no frame of its
# own on a server without a window manager, but places the client as if it did.
WINE_CAPTION_FRAME = (3, 3, 22, 3)
# How long Wine may take to start a program or end it (first start in a prefix is slow).
WINE_SECONDS = 60.0
WHITE = (255, 255, 255)
# A client row below the rows that steer: the horizon is at its highest there.
STEERING_FLOOR_ROW = 300


# Wine's own start-up noise kept out of the test logs (no debug channels, no Mono or Gecko
# installers), and no debugger: a crash ends the process instead of waiting. with_wine.sh sets the same.
QUIET_WINE = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=;winedbg.exe=d"}


def wine_environment(desktop):
    env = desktop.environment()
    env.update(QUIET_WINE)
    return env


def stop_wine_server(desktop):
    """Ends every Wine process of the prefix and the server, so the next desktop starts afresh."""
    subprocess.run(["wineserver", "-k"], env=wine_environment(desktop), timeout=WINE_SECONDS,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=wine_environment(desktop), timeout=WINE_SECONDS,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class WineRun(xdesk.ProgramRun):
    """One run of the .exe under Wine on a desktop, in a temporary folder with or without maps."""

    def __init__(self, desktop, arguments=(), maps=True):
        super().__init__(desktop, EXE, arguments, MAKE_MAPS if maps else None, launcher=["wine"],
                         environment=wine_environment(desktop), timeout=WINE_SECONDS)


def top_white_row(picture):
    for y, row in enumerate(picture.rows):
        if WHITE in row:
            return y
    return None


class WineProgramTest(xdesk.ProgramTestCase):
    """The Linux end-to-end steps under Wine: the boxes and the window are Wine's X windows of the
    program's .exe, and the question is answered No with "n" (an Escape that closes the box would
    still be reported to the first frame by GetAsyncKeyState, which would end the program)."""

    title = PROGRAM.title
    no_key = "n"
    wait_seconds = WINE_SECONDS

    def setUp(self):
        if not EXE or not MAKE_MAPS or not os.environ.get("WINEPREFIX"):
            self.fail("WINE_E2E_EXE, WINE_E2E_MAKE_MAPS and WINEPREFIX must be set")

    def desktop(self, width, height):
        desktop = xdesk.Desktop(width, height)
        self.addCleanup(desktop.stop)
        self.addCleanup(stop_wine_server, desktop)
        return desktop

    def run_program(self, desktop, arguments=(), maps=True):
        run = WineRun(desktop, arguments, maps)
        self.addCleanup(run.stop)
        return run

    def shown_windows(self, desktop):
        """The program's shown windows: its message boxes and its toolkit window."""
        return [w for w in desktop.windows() if NAME + ".exe" in w.window_class and w.name != IME_WINDOW
                and desktop.viewable(w.window_id)]

    def is_box(self, desktop, window):
        hints = [int(v, 16) for v in desktop.property(window.window_id, "_MOTIF_WM_HINTS").replace(",", " ").split()]
        return len(hints) >= 3 and bool(hints[2] & MOTIF_DECORATION_MENU)

    def boxes(self, desktop):
        return [w for w in self.shown_windows(desktop) if self.is_box(desktop, w)]

    def program_windows(self, desktop):
        return [w for w in self.shown_windows(desktop) if not self.is_box(desktop, w)]

    def framed(self, window):
        """True when Wine shows the whole window, the frame it draws included, not the client alone."""
        left, right, top, bottom = WINE_CAPTION_FRAME
        return (window.width, window.height) == (PROGRAM.width + left + right, PROGRAM.height + top + bottom)

    def client_origin(self, window):
        left, _right, top, _bottom = WINE_CAPTION_FRAME
        return (window.x + left, window.y + top) if self.framed(window) else (window.x, window.y)

    def picture(self, desktop, window):
        """A screenshot of the window's client area, or None."""
        picture = desktop.screenshot(window.window_id)
        if picture is None or not self.framed(window):
            return picture
        left, _right, top, _bottom = WINE_CAPTION_FRAME
        rows = [row[left:left + PROGRAM.width] for row in picture.rows[top:top + PROGRAM.height]]
        return xdesk.Screenshot(PROGRAM.width, PROGRAM.height, rows)


class CreditAndQuestionTest(WineProgramTest):

    def test_info_shows_credit_box_before_the_question(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop, ["info"])
        credit = self.wait_box(desktop, run)
        self.assertEqual(credit.name, CREDIT_CAPTION)
        self.assertEqual(self.program_windows(desktop), [])
        self.answer_box(desktop, credit, "Return")
        question = self.wait_box(desktop, run)
        self.assertEqual(question.name, PROGRAM.title)
        self.answer_box(desktop, question, "n")
        self.wait_window(desktop, run)
        self.quit_with_escape(desktop, run)

    def test_first_box_depends_on_first_parameter_exactly(self):
        cases = [(["info", "more"], CREDIT_CAPTION), (["INFO"], PROGRAM.title), (["information"], PROGRAM.title),
                 ([], PROGRAM.title), (["more", "info"], PROGRAM.title)]
        desktop = self.desktop(*DESKTOP_SIZE)
        for arguments, first_caption in cases:
            with self.subTest(arguments=arguments):
                run = WineRun(desktop, arguments, maps=False)
                try:
                    self.assertEqual(self.wait_box(desktop, run).name, first_caption)
                finally:
                    run.stop()
                self.assertTrue(xdesk.wait_until(lambda: not self.boxes(desktop)))


class WindowFormTest(WineProgramTest):

    def test_no_opens_a_centred_window_cut_to_the_screen(self):
        left, right, top, bottom = WINE_CAPTION_FRAME
        for screen in [DESKTOP_SIZE, (PROGRAM.width - 40, PROGRAM.height - 80)]:
            with self.subTest(screen=screen):
                outer_width = min(PROGRAM.width + left + right, screen[0])
                outer_height = min(PROGRAM.height + top + bottom, screen[1])
                expected = ((screen[0] - outer_width) // 2 + left, (screen[1] - outer_height) // 2 + top,
                            outer_width - left - right, outer_height - top - bottom)
                desktop = xdesk.Desktop(*screen)
                try:
                    run = WineRun(desktop)
                    try:
                        window = self.open_windowed(desktop, run)
                        self.assertEqual(window.name, PROGRAM.title)
                        placed = (window.x, window.y, window.width, window.height)
                        # Wine shows the window either as its client area alone or, when it draws
                        # the frame itself, as the whole outer rectangle: both must sit where the
                        # program put them.
                        outer = (expected[0] - left, expected[1] - top, outer_width, outer_height)
                        allowed = [expected, outer]
                        self.assertIn(placed, allowed)
                        self.quit_with_escape(desktop, run)
                    finally:
                        run.stop()
                finally:
                    stop_wine_server(desktop)
                    desktop.stop()

    def test_yes_with_a_mode_the_screen_lacks_ends_at_once_without_window(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop)
        self.answer_question(desktop, run, "Return")
        seen = []

        def ended():
            seen.extend(self.program_windows(desktop))
            return not run.running()

        self.assertTrue(xdesk.wait_until(ended, timeout=WINE_SECONDS), "the program kept running")
        self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(seen, [])
        self.assertEqual(self.boxes(desktop), [])


class InputTest(WineProgramTest):

    def test_close_request_leaves_the_program_running(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop)
        window = self.open_windowed(desktop, run)
        desktop.request_close(window.window_id)
        after = self.picture(desktop, window)
        self.wait_picture(desktop, window, lambda picture: picture.rows != after.rows,
                          "the picture stopped changing after the close request")
        self.assertTrue(run.running())
        self.assertEqual([w.window_id for w in self.program_windows(desktop)], [window.window_id])
        self.quit_with_escape(desktop, run)

    def test_pointer_row_steers_the_horizon(self):
        if not PROGRAM.mouse_steers:
            self.skipTest(NAME + " does not read the mouse")
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop, maps=False)
        window = self.open_windowed(desktop, run)
        client_x, client_y = self.client_origin(window)
        desktop.move_pointer(client_x + PROGRAM.width // 2, client_y + STEERING_FLOOR_ROW)
        self.wait_picture(desktop, window, lambda picture: len(picture.colours()) == 1,
                          "with the highest horizon the flat ground still showed")
        desktop.move_pointer(0, 0)
        outside = self.wait_picture(desktop, window, lambda picture: top_white_row(picture) is not None,
                                    "with the pointer outside the window no ground showed")
        desktop.move_pointer(client_x + PROGRAM.width // 2, client_y + 40)
        self.wait_picture(desktop, window,
                          lambda picture: (top_white_row(picture) or PROGRAM.height) < top_white_row(outside),
                          "the pointer on row 40 did not raise the far edge of the ground")
        self.quit_with_escape(desktop, run)

    def test_escape_ends_the_program_with_exit_code_0(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.run_program(desktop)
        self.open_windowed(desktop, run)
        self.quit_with_escape(desktop, run)


if __name__ == "__main__":
    unittest.main()
