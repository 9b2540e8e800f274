"""End-to-end tests of a terrain program, driven in its own Xvfb servers as a person would drive it:
the credit box and the full-screen question (or the parameters that answer it), the two window
forms, a refused full-screen mode, close requests, the mouse, Escape, input floods, desktops that
fail the program (no OpenGL, a window destroyed or a connection killed by another client),
running with or without map files (missing, unreadable, or other maps beside the program), the
one-line messages on standard error, and the same words in a box when the program is started from
the desktop (no console window: under Wine a program of the Windows subsystem).

Each case has one body; the launcher says how the build is started and how its boxes and window
are told apart: E2E_LAUNCHER "linux" runs the Linux build, "wine" the Windows build under Wine
(which runs the classes CreditAndQuestionTest, WindowFormTest, InputTest and MapsTest; the others
are about the Linux desktop). E2E_PROGRAM names a program of programs.PROGRAMS, E2E_BINARY is the
built program, E2E_MAKE_MAPS the sample-map generator (of the same build), E2E_MAPCHECK the map
checker (of the same build) and E2E_FLOOD the input flood tool.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import launchers
import person
import pictures
import programs
import xdesk

LAUNCHER = launchers.from_environment()
NAME = os.environ.get("E2E_PROGRAM", "voxelscape")
PROGRAM = programs.PROGRAMS[NAME]
BINARY = os.environ.get("E2E_BINARY", "")
MAKE_MAPS = os.environ.get("E2E_MAKE_MAPS", "")
MAPCHECK = os.environ.get("E2E_MAPCHECK", "")
FLOOD = os.environ.get("E2E_FLOOD", "")

# The caption of the credit box the parameter "info" brings up.
CREDIT_CAPTION = "GKrequest"
# The screen the windowed form is opened on unless a test needs another.
DESKTOP_SIZE = (1024, 768)
# A screen for boxes of long lines.
WIDE_DESKTOP_SIZE = (1920, 1080)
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
# Exit code of a program that has no display to open its window on.
NO_DISPLAY_EXIT = 1
# X display numbers tried for one that no server answers on.
UNUSED_DISPLAYS = range(170, 270)
# The maps a test writes into the working folder: flat ground of one colour over the whole map
# (513 x 513 pixels; past a smaller picture's edge the ground would rise to 255).
MAP_SIDE = 513
FLAT_HEIGHT = 100
FLAT_COLOUR = (200, 60, 90)
# The lines a map that is not read gives; {folder} is the folder as the program names it, {check}
# how to run the map checker on it (the launcher's map_check_hint).
HEIGHT_GROUND = "so the ground is flat at height 255{check}"
COLOUR_GROUND = "so the ground is white{check}"
# Root reads a file of mode 000 all the same; so root runs the program without the capabilities
# that let it read and search every file, and the file is refused it as it is any other user.
WITHOUT_READING_EVERY_FILE = ["setpriv", "--inh-caps", "-dac_override,-dac_read_search",
                              "--bounding-set", "-dac_override,-dac_read_search", "--"]
# Terminal control sequences, which a console may put between the letters of a line.
TERMINAL_CONTROL = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\s")


def motif_hints(text):
    """The five numbers of a _MOTIF_WM_HINTS property as xprop prints it."""
    return [int(value, 16) for value in re.findall(r"0x[0-9a-fA-F]+", text)]


def top_white_row(picture):
    """The first row holding a white pixel, or None."""
    for y, row in enumerate(picture.rows):
        if WHITE in row:
            return y
    return None


def letters(text):
    """The text without blanks and terminal control sequences."""
    return TERMINAL_CONTROL.sub("", text)


def write_flat_maps(folder):
    """The flat maps of one colour, in folder."""
    pictures.write_flat_bmp(os.path.join(folder, "height.bmp"), MAP_SIDE, MAP_SIDE, (FLAT_HEIGHT, 0, 0))
    pictures.write_flat_bmp(os.path.join(folder, "color.bmp"), MAP_SIDE, MAP_SIDE, FLAT_COLOUR)


class ProgramTest(person.LaunchedTestCase):
    """Starts desktops and runs through the launcher and ends every one of them."""

    launcher = LAUNCHER
    # Why a class does not apply to the Windows build under Wine; empty where it does.
    linux_only = ""

    def setUp(self):
        super().setUp()
        if not BINARY or not MAKE_MAPS:
            self.fail("E2E_BINARY and E2E_MAKE_MAPS must name the built program and map generator")
        if self.linux_only and LAUNCHER.name != "linux":
            self.skipTest(self.linux_only)

    def desktop(self, width, height, glx=True):
        return self.launched_desktop(width, height, glx)

    def start(self, desktop, arguments=(), maps=True, executable=BINARY, **options):
        """The program on the desktop; maps True for the sample maps, None for none, or a folder
        whose files are copied."""
        if maps is True:
            maps = programs.sample_maps(LAUNCHER, MAKE_MAPS, desktop)
        run = programs.ProgramRun(desktop, LAUNCHER, executable, PROGRAM, arguments, maps, **options)
        self._cleanup(run.stop)
        return run

    def temporary_folder(self):
        folder = tempfile.mkdtemp(prefix="e2e-")
        self._cleanup(shutil.rmtree, folder, True)
        return folder


class CreditAndQuestionTest(ProgramTest):

    def test_info_shows_credit_box_before_the_question(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.start(desktop, ["info"])
        credit = self.wait_box(run)
        self.assertEqual(credit.name, CREDIT_CAPTION)
        self.assertEqual(run.windows(), [])
        self.answer_box(run, credit, "Return")
        self.answer_question(run, LAUNCHER.no_key)
        self.wait_window(run)
        self.quit_with_escape(run)

    def test_first_box_depends_on_first_parameter_exactly(self):
        cases = [
            (["info", "more"], CREDIT_CAPTION),
            (["INFO"], PROGRAM.title),
            (["Info"], PROGRAM.title),
            (["information"], PROGRAM.title),
            ([""], PROGRAM.title),
            ([], PROGRAM.title),
            (["more", "info"], PROGRAM.title),
            (["more", "--windowed"], PROGRAM.title),
        ]
        desktop = self.desktop(*DESKTOP_SIZE)
        for arguments, first_caption in cases:
            with self.case(arguments=arguments):
                run = self.start(desktop, arguments, maps=None)
                self.assertEqual(self.wait_box(run).name, first_caption)
                run.stop()
                self.assertTrue(xdesk.wait_until(lambda: not run.boxes()))


class WindowFormTest(ProgramTest):

    def test_no_opens_a_centred_window_cut_to_the_screen(self):
        for screen in [(1024, 768), (PROGRAM.width - 40, PROGRAM.height - 80), (1024, PROGRAM.height - 80)]:
            with self.case(screen=screen):
                desktop = self.desktop(*screen)
                run = self.start(desktop)
                window = self.open_windowed(run)
                self.assertEqual(window.name, PROGRAM.title)
                # No frame on a bare X server: the client area is listed, or the whole window
                # where the launcher's platform draws a frame of its own.
                self.assertIn((window.x, window.y, window.width, window.height), LAUNCHER.placements(screen, PROGRAM))
                self.quit_with_escape(run)

    def test_windowed_parameter_opens_the_window_without_the_question(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.start(desktop, ["--windowed"])
        # A question would wait for its answer: the window shows with nothing answered.
        window = self.wait_window(run)
        self.assertEqual(run.boxes(), [])
        self.assertEqual(window.name, PROGRAM.title)
        self.assertIn((window.x, window.y, window.width, window.height), LAUNCHER.placements(DESKTOP_SIZE, PROGRAM))
        self.wait_drawn(run, window)
        self.quit_with_escape(run)

    def test_no_centres_the_framed_window_under_a_window_manager(self):
        if shutil.which(WINDOW_MANAGER) is None:
            self.skipTest(WINDOW_MANAGER + " is not installed")
        if not LAUNCHER.placed_by_window_manager:
            self.skipTest("the %s build is placed by its own frame, not the window manager's" % LAUNCHER.name)
        for screen in [(1024, 768), (PROGRAM.width - 40, PROGRAM.height - 80)]:
            with self.case(screen=screen):
                desktop = self.desktop(*screen)
                self.assertTrue(desktop.start_window_manager(WINDOW_MANAGER), "the window manager did not start")
                run = self.start(desktop)
                window = self.open_windowed(run)
                left, right, top, bottom = [int(value) for value in re.findall(
                    r"\d+", desktop.property(window.window_id, "_NET_FRAME_EXTENTS"))]
                # The outer rectangle, frame included, is cut to the screen and centred on it.
                outer_width = min(PROGRAM.width + left + right, screen[0])
                outer_height = min(PROGRAM.height + top + bottom, screen[1])
                expected = ((screen[0] - outer_width) // 2 + left, (screen[1] - outer_height) // 2 + top,
                            outer_width - left - right, outer_height - top - bottom)
                placed = xdesk.wait_until(lambda: [w for w in run.windows()
                                                   if (w.x, w.y, w.width, w.height) == expected])
                self.assertTrue(placed, "expected %r, got %r" % (expected, run.windows()))
                self.quit_with_escape(run)

    def test_windowed_form_has_a_title_bar_without_close_box_and_a_fixed_size(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.start(desktop)
        window = self.open_windowed(run)
        flags, functions, decorations = motif_hints(desktop.property(window.window_id, "_MOTIF_WM_HINTS"))[:3]
        if LAUNCHER.hints_close_box:
            self.assertTrue(flags & MOTIF_FUNCTIONS_SET and not functions & MOTIF_FUNCTION_CLOSE)
        self.assertTrue(flags & MOTIF_DECORATIONS_SET and decorations & MOTIF_DECORATION_TITLE)
        size_hints = desktop.tool("xprop", "-id", window.window_id, "WM_NORMAL_HINTS")
        fixed = "%d by %d" % (PROGRAM.width, PROGRAM.height)
        self.assertIn("minimum size: " + fixed, size_hints)
        self.assertIn("maximum size: " + fixed, size_hints)
        self.quit_with_escape(run)

    def test_yes_on_a_screen_with_the_mode_opens_a_frameless_window_at_the_origin(self):
        desktop = self.desktop(PROGRAM.width, PROGRAM.height)
        run = self.start(desktop)
        self.answer_question(run, "Return")
        window = self.wait_window(run)
        self.assertEqual((window.x, window.y, window.width, window.height),
                         (0, 0, PROGRAM.width, PROGRAM.height))
        flags, _functions, decorations = motif_hints(desktop.property(window.window_id, "_MOTIF_WM_HINTS"))[:3]
        self.assertTrue(flags & MOTIF_DECORATIONS_SET)
        self.assertEqual(decorations, 0)
        self.wait_drawn(run, window)
        self.quit_with_escape(run)

    def test_yes_with_a_mode_the_screen_lacks_ends_without_window_and_says_why(self):
        refusal = "no full-screen mode %d x %d at %d bits per pixel; the display has %s" % (
            PROGRAM.width, PROGRAM.height, launchers.FULL_SCREEN_BITS, LAUNCHER.listed_modes(DESKTOP_SIZE))
        line = "%s: %s\n" % (NAME, refusal)
        # How Yes is given (the question answered, or the parameter), and whether standard error
        # is a terminal (someone reads the line there) or a pipe (a box tells it too).
        cases = [([], False), (["--fullscreen"], False), (["--fullscreen"], True)]
        desktop = self.desktop(*DESKTOP_SIZE)
        for arguments, terminal in cases:
            with self.case(arguments=arguments, terminal=terminal):
                run = self.start(desktop, arguments, terminal=terminal)
                if not arguments:
                    self.answer_question(run, "Return")
                seen = []

                def told():
                    seen.extend(run.windows())
                    return run.boxes() or not run.running()

                self.assertTrue(xdesk.wait_until(told, timeout=run.timeout), "the program kept running")
                if terminal:
                    self.assertFalse(run.running(), "a box showed though standard error is a terminal")
                    self.assertEqual(letters(run.errors()), letters(line))
                else:
                    box = self.wait_box(run)
                    self.assertEqual(box.name, PROGRAM.title)
                    self.assertTrue(xdesk.wait_until(lambda: run.box_shows(box, refusal)),
                                    "the box does not say: " + refusal)
                    self.answer_box(run, box, "Return")
                    self.assertEqual(run.output(), line)
                self.assertEqual(run.wait_exit(), 0)
                self.assertEqual(seen, [])
                self.assertEqual(run.boxes(), [])


class InputTest(ProgramTest):

    def test_close_request_leaves_the_program_running(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.start(desktop)
        window = self.open_windowed(run)
        desktop.request_close(window.window_id)
        after = run.picture(window)
        # The flight goes on: the picture keeps changing in the same window.
        self.wait_picture(run, window, lambda picture: picture.rows != after.rows,
                          "the picture stopped changing after the close request")
        self.assertTrue(run.running())
        self.assertEqual([w.window_id for w in run.windows()], [window.window_id])
        self.quit_with_escape(run)

    def test_pointer_row_steers_the_horizon(self):
        if not PROGRAM.mouse_steers:
            self.skipTest(NAME + " does not read the mouse")
        desktop = self.desktop(*DESKTOP_SIZE)
        # Without maps the ground is flat and white, so only the horizon changes the picture.
        run = self.start(desktop, maps=None)
        window = self.open_windowed(run)
        client_x, client_y = run.client_origin(window)
        desktop.move_pointer(client_x + PROGRAM.width // 2, client_y + STEERING_FLOOR_ROW)
        self.wait_picture(run, window, lambda picture: len(picture.colours()) == 1,
                          "with the highest horizon the flat ground still showed")
        desktop.move_pointer(0, 0)
        outside = self.wait_picture(run, window, lambda picture: top_white_row(picture) is not None,
                                    "with the pointer outside the window no ground showed")
        desktop.move_pointer(client_x + PROGRAM.width // 2, client_y + 40)
        self.wait_picture(run, window,
                          lambda picture: (top_white_row(picture) or PROGRAM.height) < top_white_row(outside),
                          "the pointer on row 40 did not raise the far edge of the ground")
        self.quit_with_escape(run)

    def test_motion_burst_does_not_hold_up_escape(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        run = self.start(desktop)
        window = self.open_windowed(run)
        moves = []
        for i in range(MOTION_BURST):
            moves += ["mousemove", str(window.x + i % window.width), str(window.y + (7 * i) % window.height)]
        subprocess.run(["xdotool"] + moves, env=desktop.environment(), check=True, timeout=60)
        self.quit_with_escape(run)

    def test_escape_ends_the_program_with_exit_code_0(self):
        def tap(desktop):
            desktop.key("Escape")

        def tap_while_no_window_has_focus(desktop):
            desktop.drop_keyboard_focus()
            desktop.key("Escape")

        def hold_while_no_window_has_focus(desktop):
            desktop.drop_keyboard_focus()
            desktop.tool("xdotool", "keydown", "Escape")
            self._cleanup(desktop.tool, "xdotool", "keyup", "Escape")

        for press in (tap, tap_while_no_window_has_focus, hold_while_no_window_has_focus):
            with self.case(press=press.__name__):
                if press is not tap and not LAUNCHER.sees_keys_without_focus:
                    self.skipTest("the %s build learns of keys only through its focused windows" % LAUNCHER.name)
                desktop = self.desktop(*DESKTOP_SIZE)
                run = self.start(desktop)
                self.open_windowed(run)
                press(desktop)
                self.assertEqual(run.wait_exit(), 0, run.output())
                self.assertEqual(run.windows(), [])


class FloodTest(ProgramTest):
    """An input flood from another client; ctest runs this class alone, so the time from Escape to
    the exit measures the program, not other tests sharing the processor."""

    linux_only = "the flood is sent to the Linux desktop's own input handling"

    def test_input_flood_neither_holds_up_escape_nor_grows_memory(self):
        if not FLOOD:
            self.fail("E2E_FLOOD must name the built flood tool")
        # Screen size, the answer to the question (the windowed or the full-screen form) and the
        # time the program may take from Escape to its exit.
        cases = [(DESKTOP_SIZE, "Escape", FLOOD_ESCAPE_SECONDS),
                 ((PROGRAM.width, PROGRAM.height), "Return", FLOOD_ESCAPE_SECONDS_FULL_SCREEN)]
        for screen, answer, escape_seconds in cases:
            with self.case(answer=answer):
                desktop = self.desktop(*screen)
                run = self.start(desktop)
                self.answer_question(run, answer)
                window = self.wait_window(run)
                self.wait_drawn(run, window)
                self.flood_then_escape(desktop, run, escape_seconds)

    def flood_then_escape(self, desktop, run, escape_seconds):
        """Floods the desktop, then presses Escape: the program must end in time, its memory level."""
        before = xdesk.resident_kb(run.process.pid)
        flood = subprocess.Popen([FLOOD, str(FLOOD_SECONDS)], env=desktop.environment(), stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        self._cleanup(lambda: flood.poll() is not None or (flood.kill(), flood.wait()))
        peak = before
        while flood.poll() is None:
            peak = max(peak, xdesk.resident_kb(run.process.pid) or 0)
            time.sleep(RSS_POLL_SECONDS)
        report = flood.stdout.read()
        flood.stdout.close()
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

    linux_only = "the faults are made to the Linux build's own X connection"

    def test_without_opengl_one_line_and_exit_code_1(self):
        # Screen size and the answer to the question (the windowed or the full-screen form).
        cases = [(DESKTOP_SIZE, "Escape"), ((PROGRAM.width, PROGRAM.height), "Return")]
        for screen, answer in cases:
            with self.case(answer=answer):
                desktop = self.desktop(*screen, glx=False)
                run = self.start(desktop)
                self.answer_question(run, answer)
                self.assertEqual(run.wait_exit(), 1, run.output())
                lines = run.output().splitlines()
                self.assertEqual(len(lines), 1, run.output())
                self.assertRegex(lines[0], "^%s: cannot create the (window|OpenGL context) on display %s: ." % (
                    NAME, re.escape(desktop.display)))
                self.assertEqual(run.windows(), [])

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
            with self.case(answer=answer, action=action):
                desktop = self.desktop(*screen)
                run = self.start(desktop)
                self.answer_question(run, answer)
                window = self.wait_window(run)
                desktop.tool("xdotool", action, window.window_id)
                self.assertEqual(run.wait_exit(), 1, run.output())
                self.assertEqual(run.output(), "%s: %s%s\n" % (NAME, line, desktop.display))


class FolderChange:
    """A row's change to the maps folder, made before the program starts."""

    def __init__(self, label, apply, root_reads_it=False):
        self.label = label
        self.apply = apply
        self.root_reads_it = root_reads_it  # root would read the file anyway, with all its capabilities

    @staticmethod
    def remove(name):
        return FolderChange("no " + name, lambda folder: os.remove(os.path.join(folder, name)))

    @staticmethod
    def png_as(name):
        def apply(folder):
            picture = xdesk.Screenshot(2, 2, [[(0, 0, 0), WHITE], [WHITE, (0, 0, 0)]])
            pictures.write_png(os.path.join(folder, name), picture)

        return FolderChange("a PNG picture as " + name, apply)

    @staticmethod
    def folder_as(name):
        def apply(folder):
            os.remove(os.path.join(folder, name))
            os.mkdir(os.path.join(folder, name))

        return FolderChange("a folder as " + name, apply)

    @staticmethod
    def unreadable(name):
        return FolderChange(name + " unreadable", lambda folder: os.chmod(os.path.join(folder, name), 0),
                            root_reads_it=True)


class MapsTest(ProgramTest):

    def test_runs_with_and_without_maps(self):
        desktop = self.desktop(*DESKTOP_SIZE)
        for maps in (False, True):
            with self.case(maps=maps):
                run = self.start(desktop, maps=True if maps else None)
                desktop.move_pointer(0, 0)
                window = self.open_windowed(run)

                # The rows at the very bottom always keep the clear colour, once the program has
                # drawn (a loaded machine may show the window before its first frame).
                def sky(picture):
                    return picture.pixel(0, PROGRAM.height - 1)

                if maps:
                    self.wait_picture(run, window, lambda picture: len(picture.colours() - {sky(picture), WHITE}) > 0,
                                      "the maps' colours never showed")
                else:
                    picture = self.wait_picture(run, window, lambda picture: WHITE in picture.colours(),
                                                "no white ground showed without maps")
                    if PROGRAM.mouse_steers:
                        self.assertEqual(picture.colours(), {sky(picture), WHITE})
                self.quit_with_escape(run)

    def test_each_map_not_read_is_named_on_standard_error_and_the_flight_goes_on(self):
        def missing(name, ground):
            return "%s: %s is missing in {folder}, %s" % (NAME, name, ground)

        def cannot_be_read(name, reason, ground):
            return "%s: %s in {folder} cannot be read (%s), %s" % (NAME, name, reason, ground)

        # Sample maps made or not, the change to the folder, the lines standard error must hold.
        cases = [
            (True, None, []),
            (True, FolderChange.remove("height.bmp"), [missing("height.bmp", HEIGHT_GROUND)]),
            (True, FolderChange.remove("color.bmp"), [missing("color.bmp", COLOUR_GROUND)]),
            (False, None, [missing("height.bmp", HEIGHT_GROUND), missing("color.bmp", COLOUR_GROUND)]),
            (True, FolderChange.png_as("height.bmp"),
             [cannot_be_read("height.bmp", "not a Windows bitmap: it is a PNG picture", HEIGHT_GROUND)]),
            (True, FolderChange.folder_as("color.bmp"), [cannot_be_read("color.bmp", "is a folder", COLOUR_GROUND)]),
            (True, FolderChange.unreadable("height.bmp"),
             [cannot_be_read("height.bmp", "permission denied", HEIGHT_GROUND)]),
        ]
        desktop = self.desktop(*DESKTOP_SIZE)
        for maps, change, lines in cases:
            with self.case(maps=maps, change=change and change.label):
                runner = ()
                if change is not None and change.root_reads_it and os.geteuid() == 0:
                    runner = self.runner_without(WITHOUT_READING_EVERY_FILE, "reads every file")
                run = self.start(desktop, maps=True if maps else None, prepare=change and change.apply,
                                 runner=runner)
                self.open_windowed(run)
                folder = LAUNCHER.folder_name(run.folder)
                check = LAUNCHER.map_check_hint(BINARY, folder)
                self.assertEqual(run.errors().splitlines(), [line.format(folder=folder, check=check) for line in lines])
                self.assertTrue(run.running())
                self.quit_with_escape(run)

    def test_started_from_the_desktop_a_map_not_read_is_told_in_a_box_and_no_console_opens(self):
        # As a double-click starts it: in a folder of its own without maps, the map checker beside
        # it as in the zip, nobody reading standard error. The box names both maps and how to check
        # them; confirmed, the flight goes on over flat white ground.
        if not MAPCHECK:
            self.fail("E2E_MAPCHECK must name the built map checker")
        if LAUNCHER.name == "wine":
            self.assertEqual(launchers.pe_subsystem(BINARY), launchers.PE_SUBSYSTEM_WINDOWS_GUI)
        # SDL's box on Linux lays each line out whole: a screen wide enough to show it all.
        desktop = self.desktop(*WIDE_DESKTOP_SIZE)
        # The pointer off the window: voxelscape's horizon stays where flat ground at 255 shows.
        desktop.move_pointer(0, 0)
        run = self.start(desktop, ["--windowed"], maps=None, from_desktop=True, beside=[MAPCHECK])
        consoles = []

        def box_or_end():
            consoles.extend(LAUNCHER.console_windows(desktop))
            return run.boxes() or not run.running()

        self.assertTrue(xdesk.wait_until(box_or_end, timeout=run.timeout), "no box came")
        box = self.wait_box(run)
        self.assertEqual(box.name, NAME)
        folder = LAUNCHER.folder_name(run.folder)
        check = LAUNCHER.map_check_hint(run.executable, folder)
        # The checker beside the program is named in full (on Linux by its installed name).
        self.assertNotEqual(check, "")
        for name, ground in (("height.bmp", HEIGHT_GROUND), ("color.bmp", COLOUR_GROUND)):
            line = "%s is missing in %s, %s" % (name, folder, ground.format(check=check))
            self.assertTrue(xdesk.wait_until(lambda: run.box_shows(box, line)), "the box does not say: " + line)
        consoles.extend(LAUNCHER.console_windows(desktop))
        self.answer_box(run, box, "Return")
        window = self.wait_window(run)
        self.wait_picture(run, window, lambda picture: WHITE in picture.colours(), "no white ground showed")
        consoles.extend(LAUNCHER.console_windows(desktop))
        self.assertEqual(consoles, [])
        self.quit_with_escape(run)

    def test_the_working_folders_maps_are_flown_not_those_beside_the_program(self):
        flat = self.temporary_folder()
        write_flat_maps(flat)
        desktop = self.desktop(*DESKTOP_SIZE)
        desktop.move_pointer(0, 0)
        pictures_seen = []

        def steady(picture):
            # Two pictures alike in a row: a whole frame, not one being presented.
            alike = bool(pictures_seen) and picture.rows == pictures_seen[-1].rows
            pictures_seen.append(picture)
            return alike and picture.colours() != {(0, 0, 0)}

        # What the flat maps look like, with no other maps anywhere near the program.
        alone = self.start(desktop, maps=flat)
        window = self.open_windowed(alone)
        flat_picture = self.wait_picture(alone, window, steady, "the flat ground never held still")
        self.assertEqual(alone.errors(), "")
        self.quit_with_escape(alone)
        # The program beside the sample maps, as unpacked from its archive, started in the folder
        # of the flat maps: most frames of the flight over flat ground look alike.
        unpacked = self.temporary_folder()
        shutil.copy(BINARY, unpacked)
        sample = programs.sample_maps(LAUNCHER, MAKE_MAPS, desktop)
        for name in os.listdir(sample):
            shutil.copy(os.path.join(sample, name), unpacked)
        run = self.start(desktop, maps=flat, executable=os.path.join(unpacked, os.path.basename(BINARY)))
        window = self.open_windowed(run)
        self.wait_picture(run, window, lambda picture: picture.rows == flat_picture.rows,
                          "the frames did not show the working folder's flat maps")
        self.assertEqual(run.errors(), "")
        self.quit_with_escape(run)


class DisplayTest(ProgramTest):

    linux_only = "the Linux build finds its X display itself; Wine does that for the Windows build"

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
            with self.case(display=display):
                env = dict(environment)
                if display is not None:
                    env["DISPLAY"] = display
                done = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=xdesk.STARTUP_SECONDS)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (NO_DISPLAY_EXIT, "", line + "\n"))


if __name__ == "__main__":
    unittest.main()
