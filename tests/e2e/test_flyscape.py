"""End-to-end tests of flyscape, driven in its own Xvfb servers as a person would drive it: started
on a folder of maps from another folder (PNG maps with colour.png among them), started from the
desktop with a map it cannot read (a box, no console window), flown with held keys, the programs'
own view over PNG maps (voxelscape's very picture of the same bitmaps, letterboxed in a larger
window), the status line and the help shown and hidden, screenshots into a shots folder without
the overlay, a shots folder that takes no files refused at the start (and one that stops taking
them told in the window), maps dropped on the
window that cannot be flown (and then some that can), maps that turn into a pipe or a broken
picture read again with F5, each told in the window as well as on standard error, the largest maps
read while the window shows their progress (at the start, and on F5 while the flight goes on), maps
damaged past their header ending the start in one line, a recorded flight replayed to the very
frame the capture tool draws of it, and Escape or a close request ending it.

Each case has one body; the launcher says how the build is started and how its window is told
apart: E2E_LAUNCHER "linux" runs the Linux build, "wine" the Windows build under Wine. E2E_BINARY is
the built flyscape, E2E_MAKE_MAPS the sample-map generator of the same build and E2E_XDND_DROP the
(Linux) tool that drops files on a window, E2E_CAPTURE the capture tool (the Linux build's only).
"""

import base64
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

import launchers
import person
import pictures
import programs
import xdesk

LAUNCHER = launchers.from_environment()
PROGRAM = programs.PROGRAMS["flyscape"]
BINARY = os.environ.get("E2E_BINARY", "")
MAKE_MAPS = os.environ.get("E2E_MAKE_MAPS", "")
XDND_DROP = os.environ.get("E2E_XDND_DROP", "")
CAPTURE = os.environ.get("E2E_CAPTURE", "")
# A short recorded flight over the sample maps (its last frame is the README's still).
FLIGHT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "flyscape.path")

# The screen: larger than the window, which opens at its default size.
DESKTOP_SIZE = (1280, 800)
# Flat maps of one colour the tests write: the ground near the camera is that colour exactly.
MAP_SIDE = 513
FLAT_HEIGHT = 100
FLAT_COLOUR = (200, 60, 90)
# The sample maps' hills, shaded, give the bottom row of the picture at least this many colours.
VARIED_GROUND_COLOURS = 8
# The bands of the picture the overlays are drawn in: the status line along the bottom, the help
# (shown at the start) from the top.
STATUS_ROWS = range(PROGRAM.height - 64, PROGRAM.height)
HELP_ROWS = range(0, 440)
# The band along the bottom where the notices (up to four) and a load's progress stack up.
NOTICE_ROWS = range(PROGRAM.height - 170, PROGRAM.height)
# The overlay's text is drawn in this colour, opaque.
TEXT_WHITE = (255, 255, 255)
# A load's progress bar: its frame's grey (0.3 of full), and the fewest pixels of it in a picture.
BAR_GREYS = range(70, 84)
BAR_PIXELS = 100
# The largest maps: flat, of another colour than the flat maps above.
LARGE_COLOUR = (40, 170, 60)
# A screenshot's name: flyscape-YYYYMMDD-HHMMSS.png, with -2, -3, ... when the name is taken.
SHOT_NAME = r"flyscape-\d{8}-\d{6}(-\d+)?\.png"
# What no folder to write into gives for each key, {folder} as given with --shots.
CANNOT_SHOOT = "flyscape: cannot write a screenshot into {folder} (is it a folder you may write to?)"
CANNOT_RECORD = "flyscape: cannot record into {folder} (is it a folder you may write to?)"
# What a shots folder that takes no files gives at the start, {folder} as given with --shots.
SHOTS_MISSING = "flyscape: the shots folder {folder} does not exist"
SHOTS_NOT_A_FOLDER = "flyscape: the shots folder {folder} is not a folder"
SHOTS_READ_ONLY = "flyscape: the shots folder {folder} takes no files"
# Root writes into a folder of mode 555 all the same; so root runs the program without the
# capability that lets it write everywhere, and the folder refuses it as it does any other user.
WITHOUT_WRITING_EVERYWHERE = ["setpriv", "--inh-caps", "-dac_override", "--bounding-set", "-dac_override", "--"]
# The frame of the programs' path and the mouse row the classic view is held at, and the width
# voxelscape's 640 x 480 picture is shown at in the window's 640 rows (853.3, rounded).
CLASSIC_FRAME = 40
CLASSIC_HORIZON = 30
CLASSIC_SHOWN_WIDTH = 853
BLACK = (0, 0, 0)
# The first eight bytes of every PNG file.
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# The sides a map may have, and a side beyond each bound.
SMALLEST_SIDE = 64
LARGEST_SIDE = 8192
TOO_SMALL_SIDE = 2
TOO_LARGE_SIDE = 9000
# A PNG of 41 bytes whose pixel chunk claims 2 GiB (the PNG decoder refuses it without a reason).
PNG_CLAIMING_2_GIB = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAAAAACPAi4CgAAAAElEQVQ=")


def write_flat_maps(folder):
    """Flat maps of one colour, in folder."""
    pictures.write_flat_bmp(os.path.join(folder, "height.bmp"), MAP_SIDE, MAP_SIDE, (FLAT_HEIGHT, 0, 0))
    pictures.write_flat_bmp(os.path.join(folder, "color.bmp"), MAP_SIDE, MAP_SIDE, FLAT_COLOUR)


def write_png_header(path, width, height):
    """A PNG's signature and header for an 8-bit RGB picture of that size, and not one pixel."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(PNG_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IEND", b""))


def write_flat_png(path, side, colour):
    """A square PNG of one colour."""
    pictures.write_png(path, xdesk.Screenshot(side, side, [[colour] * side for _ in range(side)]))


def write_flat_png_maps(folder):
    """The flat maps of one colour as PNG pictures, the colour map spelled colour.png."""
    write_flat_png(os.path.join(folder, "height.png"), MAP_SIDE, (FLAT_HEIGHT, FLAT_HEIGHT, FLAT_HEIGHT))
    write_flat_png(os.path.join(folder, "colour.png"), MAP_SIDE, FLAT_COLOUR)


def varied_maps():
    """Rolling heights and shifting colours as pictures (xdesk.Screenshot) the map's size."""
    heights = [[((x * 7 + y * 3) % 160,) * 3 for x in range(MAP_SIDE)] for y in range(MAP_SIDE)]
    colours = [[(150 + x % 100, (x * 3) % 256, (y * 5) % 256) for x in range(MAP_SIDE)] for y in range(MAP_SIDE)]
    return xdesk.Screenshot(MAP_SIDE, MAP_SIDE, heights), xdesk.Screenshot(MAP_SIDE, MAP_SIDE, colours)


def changed_rows(picture, other):
    """The rows in which two pictures of one size differ."""
    return [y for y in range(picture.height) if picture.rows[y] != other.rows[y]]


def shows_notice(picture, still):
    """True when the picture is the still with a notice over it: it differs in the notices' band
    alone, and what differs there holds the overlay's white text."""
    changed = changed_rows(picture, still)
    return bool(changed) and set(changed) <= set(NOTICE_ROWS) and any(
        TEXT_WHITE in picture.rows[y] and TEXT_WHITE not in still.rows[y] for y in changed)


def shows_bar(picture, rows):
    """True when the rows hold a load's progress bar (its grey frame)."""
    return sum(1 for y in rows for pixel in picture.rows[y]
               if pixel[0] == pixel[1] == pixel[2] and pixel[0] in BAR_GREYS) >= BAR_PIXELS


def shows_first_load(picture):
    """True for the screen before the first maps are flown: black, with its words and bar."""
    return set(picture.rows[-1]) == {(0, 0, 0)} and TEXT_WHITE in picture.colours() and shows_bar(
        picture, range(picture.height))


def write_large_maps(folder, height_name="height.png", colour_name="color.png"):
    """The largest flat maps (8192 x 8192 PNG pictures, whatever their names say) in folder,
    interlaced: flat maps of the common forms are flown a fraction of a second after the start,
    before their progress would show; interlaced ones, read whole and then sorted into rows, take
    about as long as noisy maps (most of a second), and their progress shows."""
    pictures.write_flat_maps_png(os.path.join(folder, height_name), os.path.join(folder, colour_name), LARGEST_SIDE,
                                 FLAT_HEIGHT, LARGE_COLOUR, interlaced=True)


class FlyscapeTest(person.LaunchedTestCase):
    """Starts desktops and runs through the launcher and ends every one of them."""

    launcher = LAUNCHER

    def setUp(self):
        super().setUp()
        if not BINARY or not MAKE_MAPS:
            self.fail("E2E_BINARY and E2E_MAKE_MAPS must name the built flyscape and map generator")

    def desktop(self):
        return self.launched_desktop(*DESKTOP_SIZE)

    def folder(self):
        """A fresh folder, removed at the end (its real path: the program names folders so)."""
        folder = os.path.realpath(tempfile.mkdtemp(prefix="e2e-fly-"))
        self._cleanup(shutil.rmtree, folder, True)
        return folder

    def sample_maps(self, desktop):
        return programs.sample_maps(LAUNCHER, MAKE_MAPS, desktop)

    def flat_maps(self):
        folder = self.folder()
        write_flat_maps(folder)
        return folder

    def flat_png_maps(self):
        folder = self.folder()
        write_flat_png_maps(folder)
        return folder

    def captured(self, arguments):
        """The capture tool's still of a program (its arguments after the tool's name, the output
        file left out), rendered off screen, read back."""
        still = os.path.join(self.folder(), "still.png")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        done = subprocess.run([CAPTURE, arguments[0], arguments[1], still] + list(arguments[2:]), env=env,
                              capture_output=True, text=True, timeout=LAUNCHER.wait_seconds)
        self.assertEqual(done.returncode, 0, done.stderr)
        return pictures.read_png(still)

    def wait_captured(self, run, window, captured, what):
        """Waits until the window shows the captured still pixel for pixel; fails naming the rows
        that differ from what (the still's words) in the last look."""
        last = []

        def same():
            last[:] = [run.picture(window)]
            return last[0] is not None and last[0].rows == captured.rows

        xdesk.wait_until(same, timeout=run.timeout)
        self.assertTrue(last and last[0] is not None and last[0].rows == captured.rows,
                        "the window differs from %s in rows %s" % (
                            what, changed_rows(last[0], captured)[:10] if last and last[0] else "(no picture)"))

    def start(self, desktop, maps, arguments=(), runner=(), prepare=None):
        """flyscape on the desktop over the maps folder, named on its command line and started in a
        folder of its own that holds no maps (changed by prepare(folder) if given)."""
        run = programs.ProgramRun(desktop, LAUNCHER, BINARY, PROGRAM, [LAUNCHER.folder_name(maps)] + list(arguments),
                                  prepare=prepare, runner=runner)
        self._cleanup(run.stop)
        return run

    def open_window(self, run):
        """The window, shown with no question asked, holding the keyboard focus and flying its maps
        (the ground near the camera, along the bottom, is no longer the black of the maps being read)."""
        window = self.wait_window(run)
        self.assertEqual(run.boxes(), [])
        self.assertEqual((window.name, window.width, window.height), (PROGRAM.title, PROGRAM.width, PROGRAM.height))
        run.desktop.focus(window.window_id)
        self.wait_picture(run, window, lambda picture: set(picture.rows[-1]) != {(0, 0, 0)},
                          "the window never flew its maps")
        return window

    def wait_told(self, run, window, still, pattern):
        """The line matching pattern on standard error, and the same news as a notice over the still in
        the window, which then goes again, the still coming back."""
        match = self.wait_line(run, pattern)
        self.wait_picture(run, window, lambda picture: shows_notice(picture, still), "no notice in the window")
        self.wait_picture(run, window, lambda picture: picture.rows == still.rows,
                          "the picture did not come back once the notice had gone")
        return match

    def wait_still(self, run, window, message="the picture never held still"):
        """A picture the window shows twice in a row: the camera at rest, no frame half presented."""
        seen = []

        def still(picture):
            alike = bool(seen) and picture.rows == seen[-1].rows
            seen.append(picture)
            return alike and picture.colours() != {(0, 0, 0)}

        return self.wait_picture(run, window, still, message)

    def wait_line(self, run, pattern):
        """The match of the first line on standard error that matches pattern, once one does."""
        def found():
            for line in run.errors().splitlines():
                match = re.fullmatch(pattern, line)
                if match:
                    return match
            return None

        match = xdesk.wait_until(found, timeout=run.timeout)
        self.assertIsNotNone(match, "no line %r on standard error:\n%s" % (pattern, run.output()))
        return match

    def hold_key(self, desktop, key):
        """Puts key down; it comes up again at the latest when the case ends."""
        desktop.tool("xdotool", "keydown", key)
        self._cleanup(desktop.tool, "xdotool", "keyup", key)


class StartAndEndTest(FlyscapeTest):

    def test_a_folder_of_maps_named_from_another_folder_is_flown_without_a_question(self):
        # The maps, and what the bottom row of the picture, near the camera, holds over them.
        cases = [
            ("sample maps", self.sample_maps,
             lambda colours: len(colours) >= VARIED_GROUND_COLOURS),
            ("flat maps", lambda desktop: self.flat_maps(), lambda colours: colours == {FLAT_COLOUR}),
            ("flat PNG maps, colour.png", lambda desktop: self.flat_png_maps(), lambda colours: colours == {FLAT_COLOUR}),
        ]
        desktop = self.desktop()
        for label, maps, ground in cases:
            with self.case(maps=label):
                run = self.start(desktop, maps(desktop))
                window = self.open_window(run)
                self.wait_picture(run, window, lambda picture: ground(set(picture.rows[-1])),
                                  "the ground near the camera never showed the maps")
                self.assertEqual(run.errors(), "")
                self.quit_with_escape(run)

    def test_escape_or_a_close_request_ends_the_flight_with_exit_status_0(self):
        def escape(run, window):
            run.desktop.key("Escape")

        def close_request(run, window):
            # What a window manager's close button sends.
            run.desktop.request_close(window.window_id)

        desktop = self.desktop()
        for end in (escape, close_request):
            with self.case(end=end.__name__):
                run = self.start(desktop, self.sample_maps(desktop))
                window = self.open_window(run)
                end(run, window)
                self.assertEqual(run.wait_exit(), 0, run.output())
                self.assertEqual(run.windows(), [])
                self.assertEqual(run.errors(), "")

    def test_started_from_the_desktop_a_map_it_cannot_read_is_told_in_a_box_and_it_ends_with_status_1(self):
        # As a double-click on a shortcut to a folder of maps starts it: nobody reads standard
        # error, so the line comes in a box; confirmed, the program ends. No window, no console.
        if LAUNCHER.name == "wine":
            self.assertEqual(launchers.pe_subsystem(BINARY), launchers.PE_SUBSYSTEM_WINDOWS_GUI)
        maps = self.folder()
        with open(os.path.join(maps, "height.png"), "w") as out:
            out.write("a height map, honestly\n")
        write_flat_png(os.path.join(maps, "colour.png"), MAP_SIDE, FLAT_COLOUR)
        desktop = self.desktop()
        run = programs.ProgramRun(desktop, LAUNCHER, BINARY, PROGRAM, [LAUNCHER.folder_name(maps)], from_desktop=True)
        self._cleanup(run.stop)
        consoles = []
        windows = []

        def box_or_end():
            consoles.extend(LAUNCHER.console_windows(desktop))
            windows.extend(run.windows())
            return run.boxes() or not run.running()

        self.assertTrue(xdesk.wait_until(box_or_end, timeout=run.timeout), "no box came")
        box = self.wait_box(run)
        self.assertEqual(box.name, PROGRAM.title)
        line = "%s: not a Windows bitmap or a PNG picture" % LAUNCHER.folder_name(os.path.join(maps, "height.png"))
        self.assertTrue(xdesk.wait_until(lambda: run.box_shows(box, line)), "the box does not say: " + line)
        self.answer_box(run, box, "Return")
        self.assertEqual(run.wait_exit(), 1)
        self.assertEqual((consoles, windows), ([], []))



class ClassicViewTest(FlyscapeTest):
    """P: the two programs' own view over the maps flown, PNG maps too."""

    def test_over_png_maps_the_programs_view_is_voxelscapes_picture_of_the_same_bitmaps(self):
        if not CAPTURE:
            self.skipTest("E2E_CAPTURE names no capture tool (the Windows build has none)")
        heights, colours = varied_maps()
        png = self.folder()
        pictures.write_png(os.path.join(png, "height.png"), heights)
        pictures.write_png(os.path.join(png, "colour.png"), colours)
        bitmaps = self.folder()
        pictures.write_bmp(os.path.join(bitmaps, "height.bmp"), heights)
        pictures.write_bmp(os.path.join(bitmaps, "color.bmp"), colours)
        held = ["--frame", str(CLASSIC_FRAME), "--horizon", str(CLASSIC_HORIZON)]
        captured = self.captured(["voxelscape", bitmaps] + held)
        desktop = self.desktop()
        run = self.start(desktop, png, ["--classic"] + held)
        window = self.wait_window(run)
        self.assertEqual((window.width, window.height), (captured.width, captured.height))
        desktop.focus(window.window_id)
        desktop.key("h")
        self.wait_captured(run, window, captured, "voxelscape's frame %d" % CLASSIC_FRAME)
        self.assertEqual(run.errors(), "")
        self.quit_with_escape(run)

    def test_p_shows_the_programs_view_of_png_maps_letterboxed_and_p_again_the_free_view(self):
        desktop = self.desktop()
        run = self.start(desktop, self.flat_png_maps(), ["--horizon", str(CLASSIC_HORIZON)])
        window = self.open_window(run)
        desktop.key("h")
        # voxelscape's 640 x 480 picture, scaled to the window's height and centred.
        left = (PROGRAM.width - CLASSIC_SHOWN_WIDTH) // 2
        right = left + CLASSIC_SHOWN_WIDTH

        def letterboxed(picture):
            bars = all(row[x] == BLACK for row in picture.rows for x in list(range(left)) + list(range(right, picture.width)))
            top = set(picture.rows[0][left:right])
            middle = set(picture.rows[picture.height // 2][left:right])
            # The sky above, the flat ground across the middle (voxelscape leaves its last column sky),
            # nothing black inside.
            return (bars and len(top) == 1 and len(middle - top) == 1 and BLACK not in top | middle and
                    all(row[left] != BLACK and row[right - 1] != BLACK for row in picture.rows))

        desktop.key("p")
        self.wait_picture(run, window, letterboxed, "the programs' view never showed letterboxed over the PNG maps")
        desktop.key("p")
        self.wait_picture(run, window, lambda picture: set(picture.rows[-1]) == {FLAT_COLOUR},
                          "the free view never came back")
        self.assertEqual(run.errors(), "")
        self.quit_with_escape(run)


class FlightKeysTest(FlyscapeTest):

    def test_a_held_key_moves_the_camera_until_it_comes_up(self):
        # xdotool's key name and what holding it does.
        cases = [("w", "forward"), ("s", "back"), ("a", "turn left"), ("r", "climb")]
        desktop = self.desktop()
        run = self.start(desktop, self.sample_maps(desktop))
        window = self.open_window(run)
        for key, move in cases:
            with self.case(key=key, move=move):
                before = self.wait_still(run, window)
                self.hold_key(desktop, key)
                self.wait_picture(run, window, lambda picture: picture.rows != before.rows,
                                  "the picture did not change while %s was held" % key)
                desktop.tool("xdotool", "keyup", key)
                after = self.wait_still(run, window, "the picture kept changing after %s came up" % key)
                self.assertNotEqual(after.rows, before.rows)
        self.quit_with_escape(run)

    def test_an_overlay_key_shows_or_hides_its_band_and_pressed_again_restores_the_picture(self):
        # The key, and the rows its overlay lies in: the status line comes, the help (shown at the
        # start) goes.
        cases = [("F3", STATUS_ROWS), ("h", HELP_ROWS), ("F1", HELP_ROWS)]
        desktop = self.desktop()
        run = self.start(desktop, self.sample_maps(desktop))
        window = self.open_window(run)
        for key, rows in cases:
            with self.case(key=key):
                before = self.wait_still(run, window)
                desktop.key(key)
                shown = self.wait_picture(run, window, lambda picture: picture.rows != before.rows,
                                          "the picture did not change with " + key)
                changed = changed_rows(shown, before)
                self.assertTrue(set(changed) <= set(rows), "rows %d to %d changed" % (changed[0], changed[-1]))
                desktop.key(key)
                self.wait_picture(run, window, lambda picture: picture.rows == before.rows,
                                  "the picture did not come back with %s pressed again" % key)
        self.quit_with_escape(run)


class ScreenshotTest(FlyscapeTest):

    def test_f12_writes_the_picture_without_the_overlay_into_the_shots_folder_and_says_so_in_the_window(self):
        desktop = self.desktop()
        # The shots folder named from the working folder: the lines name it from the root.
        run = self.start(desktop, self.sample_maps(desktop), ["--shots", "shots"],
                         prepare=lambda folder: os.mkdir(os.path.join(folder, "shots")))
        shots = os.path.join(run.folder, "shots")
        window = self.open_window(run)
        # The help is shown at the start: the picture beneath it is seen with the help hidden.
        helped = self.wait_still(run, window)
        desktop.key("h")
        bare = self.wait_picture(run, window, lambda picture: picture.rows != helped.rows, "h did not hide the help")
        bare = self.wait_still(run, window)
        desktop.key("h")
        self.wait_picture(run, window, lambda picture: picture.rows == helped.rows, "h did not show the help again")
        written = re.compile(r"flyscape: screenshot written to %s[/\\](%s)" % (
            re.escape(LAUNCHER.folder_name(shots)), SHOT_NAME))

        def named():
            return [match.group(1) for match in map(written.fullmatch, run.errors().splitlines()) if match]

        # Two presses: two lines, the second file under a fresh name even within the same second.
        for press in (1, 2):
            desktop.key("F12")
            self.assertTrue(xdesk.wait_until(lambda: len(named()) == press, timeout=run.timeout),
                            "no line for screenshot %d:\n%s" % (press, run.output()))
        # The window says so too, for a few seconds, over the picture with its help.
        self.wait_picture(run, window, lambda picture: shows_notice(picture, helped), "no notice in the window")
        self.wait_picture(run, window, lambda picture: picture.rows == helped.rows, "the notices did not go")
        names = named()
        self.assertEqual(len(run.errors().splitlines()), 2, run.errors())
        self.assertEqual(len(set(names)), 2, run.errors())
        self.assertEqual(sorted(os.listdir(shots)), sorted(names))
        # The camera stayed at rest: each file holds the very picture beneath the help and the notices.
        for name in names:
            shot = pictures.read_png(os.path.join(shots, name))
            self.assertEqual((shot.width, shot.height), (PROGRAM.width, PROGRAM.height))
            self.assertTrue(shot.rows == bare.rows, "%s differs from the picture without the overlay in rows %s" % (
                name, changed_rows(shot, bare)[:10]))
        self.quit_with_escape(run)

    def test_a_shots_folder_that_takes_no_files_is_refused_at_the_start_in_one_line(self):
        # What --shots names, the line that refuses it, and whether root, with all its capabilities,
        # would write there anyway.
        cases = [(missing_folder, SHOTS_MISSING, False), (a_file, SHOTS_NOT_A_FOLDER, False),
                 (read_only_folder, SHOTS_READ_ONLY, True)]
        desktop = self.desktop()
        for shots_of, refusal, root_writes in cases:
            with self.case(shots=shots_of.__name__):
                runner = ()
                if root_writes and os.geteuid() == 0:
                    runner = self.runner_without(WITHOUT_WRITING_EVERYWHERE, "writes everywhere")
                parent = self.folder()
                shots = LAUNCHER.folder_name(shots_of(self, parent))
                before = sorted(os.listdir(parent))
                run = self.start(desktop, self.sample_maps(desktop), ["--shots", shots], runner)
                self.assertEqual(run.wait_exit(), 1, run.output())
                lines = run.errors().splitlines()
                self.assertEqual(len(lines), 1, run.errors())
                self.assertTrue(lines[0].startswith(refusal.format(folder=shots)), lines[0])
                self.assertEqual(run.windows(), [])
                self.assertEqual(sorted(os.listdir(parent)), before)

    def test_a_shots_folder_that_stops_taking_files_is_told_in_one_line_and_the_window_and_the_flight_goes_on(self):
        # What becomes of the shots folder once the flight is under way.
        cases = [(os.rmdir, False), (lambda folder: os.chmod(folder, 0o555), True)]
        desktop = self.desktop()
        for change, root_writes in cases:
            with self.case(change="removed" if change is os.rmdir else "read only"):
                runner = ()
                if root_writes and os.geteuid() == 0:
                    runner = self.runner_without(WITHOUT_WRITING_EVERYWHERE, "writes everywhere")
                parent = self.folder()
                folder = os.path.join(parent, "shots")
                os.mkdir(folder)
                self._cleanup(lambda: os.path.isdir(folder) and os.chmod(folder, 0o755))
                shots = LAUNCHER.folder_name(folder)
                run = self.start(desktop, self.sample_maps(desktop), ["--shots", shots], runner)
                window = self.open_window(run)
                still = self.wait_still(run, window)
                change(folder)
                # The recording key too: its file would go into the same folder.
                for key, line in (("F12", CANNOT_SHOOT), ("F9", CANNOT_RECORD)):
                    desktop.key(key)
                    self.wait_told(run, window, still, re.escape(line.format(folder=shots)))
                self.assertEqual(len(run.errors().splitlines()), 2, run.errors())
                self.assertTrue(run.running())
                self.assertEqual(os.listdir(folder) if os.path.isdir(folder) else [], [])
                self.quit_with_escape(run)


def missing_folder(test, parent):
    """A folder that is not there."""
    return os.path.join(parent, "missing")


def a_file(test, parent):
    """A file where a folder is asked for."""
    path = os.path.join(parent, "a file")
    with open(path, "w") as out:
        out.write("not a folder\n")
    return path


def read_only_folder(test, parent):
    """A folder no one may write into (its mode is given back at the end)."""
    os.chmod(parent, 0o555)
    test._cleanup(os.chmod, parent, 0o755)
    return parent


class DropTest(FlyscapeTest):

    def test_maps_dropped_that_cannot_be_flown_are_told_in_one_line_and_the_window_and_the_flight_goes_on(self):
        if not os.path.isfile(XDND_DROP):
            self.fail("E2E_XDND_DROP must name the built drop tool (a Linux program), not %r" % XDND_DROP)
        name = LAUNCHER.folder_name

        def text_as_height(folder):
            with open(os.path.join(folder, "height.bmp"), "w") as out:
                out.write("a height map, honestly\n")
            pictures.write_flat_bmp(os.path.join(folder, "color.bmp"), MAP_SIDE, MAP_SIDE, FLAT_COLOUR)
            return [folder], "%s: not a Windows bitmap or a PNG picture" % name(os.path.join(folder, "height.bmp"))

        def huge_height(folder):
            write_png_header(os.path.join(folder, "height.png"), TOO_LARGE_SIDE, TOO_LARGE_SIDE)
            pictures.write_flat_bmp(os.path.join(folder, "color.bmp"), MAP_SIDE, MAP_SIDE, FLAT_COLOUR)
            # One file dropped: its folder's maps are flown.
            return [os.path.join(folder, "color.bmp")], "%s: %d x %d pixels, more than %d on a side" % (
                name(os.path.join(folder, "height.png")), TOO_LARGE_SIDE, TOO_LARGE_SIDE, LARGEST_SIDE)

        def tiny_colour(folder):
            pictures.write_flat_bmp(os.path.join(folder, "height.bmp"), MAP_SIDE, MAP_SIDE, (FLAT_HEIGHT, 0, 0))
            write_flat_png(os.path.join(folder, "color.png"), TOO_SMALL_SIDE, FLAT_COLOUR)
            paths = [os.path.join(folder, "color.png"), os.path.join(folder, "height.bmp")]
            return paths, "%s: %d x %d pixels, fewer than %d on a side" % (
                name(paths[0]), TOO_SMALL_SIDE, TOO_SMALL_SIDE, SMALLEST_SIDE)

        def no_maps(folder):
            return [folder], "no height.bmp or height.png in %s" % name(folder)

        def three_things(folder):
            write_flat_maps(folder)
            paths = [folder, os.path.join(folder, "height.bmp"), os.path.join(folder, "color.bmp")]
            return paths, "drop a folder of maps or a height and a colour picture, not 3 things"

        desktop = self.desktop()
        flown = self.sample_maps(desktop)
        run = self.start(desktop, flown)
        window = self.open_window(run)
        still = self.wait_still(run, window)
        # Each drop fills a folder of its own and gives the paths dropped and what the line says.
        for drop in (text_as_height, huge_height, tiny_colour, no_maps, three_things):
            with self.case(drop=drop.__name__):
                paths, why = drop(self.folder())
                told = len(run.errors().splitlines())
                self.drop(run, window, paths)
                # The same maps, the camera where it was: the same picture once the notice has gone.
                self.wait_told(run, window, still, re.escape("flyscape: %s; still flying the maps in %s" % (why, name(flown))))
                self.assertEqual(len(run.errors().splitlines()), told + 1, run.errors())
                self.assertTrue(run.running())
        # Maps that can be flown, a PNG named .bmp among them (read by what it holds), replace them.
        folder = self.folder()
        pictures.write_flat_bmp(os.path.join(folder, "height.bmp"), MAP_SIDE, MAP_SIDE, (FLAT_HEIGHT, 0, 0))
        write_flat_png(os.path.join(folder, "color.bmp"), MAP_SIDE, FLAT_COLOUR)
        self.drop(run, window, [folder])
        self.wait_line(run, re.escape("flyscape: flying %s and %s" % (
            name(os.path.join(folder, "height.bmp")), name(os.path.join(folder, "color.bmp")))))
        self.wait_picture(run, window, lambda picture: set(picture.rows[-1]) == {FLAT_COLOUR},
                          "the dropped flat maps never showed")
        self.quit_with_escape(run)

    def drop(self, run, window, paths):
        """Drops the paths on the middle of the window, as a file manager does."""
        x, y = run.client_origin(window)
        done = subprocess.run([XDND_DROP, window.window_id, str(x + PROGRAM.width // 2), str(y + PROGRAM.height // 2)] +
                              paths, env=run.desktop.environment(), capture_output=True, text=True,
                              timeout=run.timeout)
        self.assertEqual(done.returncode, 0, done.stderr)


class ReloadTest(FlyscapeTest):

    def test_maps_that_turn_unreadable_are_told_on_f5_in_one_line_and_the_window_and_the_flight_goes_on(self):
        # What takes height.bmp's place before F5 is pressed, and what the line says of it. A pipe
        # with no writer would hold a reader that waits for one: the flight must not wait.
        def pipe(path):
            os.mkfifo(path)
            return "is a named pipe, not a file"

        def png_claiming_2_gib(path):
            with open(path, "wb") as out:
                out.write(PNG_CLAIMING_2_GIB)
            return "not a readable PNG picture: a chunk claims 2147483648 bytes, more than a chunk may hold"

        maps = self.folder()
        write_flat_maps(maps)
        height = os.path.join(maps, "height.bmp")
        desktop = self.desktop()
        run = self.start(desktop, maps)
        window = self.open_window(run)
        still = self.wait_still(run, window)
        for replace in (pipe, png_claiming_2_gib):
            with self.case(height=replace.__name__):
                os.remove(height)
                said = replace(height)
                told = len(run.errors().splitlines())
                desktop.key("F5")
                self.wait_told(run, window, still, re.escape("flyscape: %s: %s; still flying the maps read before" % (
                    LAUNCHER.folder_name(height), said)))
                self.assertEqual(len(run.errors().splitlines()), told + 1, run.errors())
                self.assertTrue(run.running())
        # Escape still ends the flight.
        self.quit_with_escape(run)


class LoadingTest(FlyscapeTest):

    def start_on_large_maps(self):
        """flyscape started on the largest maps, and its window as soon as it is shown, in front."""
        maps = self.folder()
        write_large_maps(maps)
        run = self.start(self.desktop(), maps)
        window = self.wait_window(run)
        run.desktop.focus(window.window_id)
        return run, window

    def test_the_window_shows_at_once_with_the_progress_of_the_largest_maps_until_they_are_flown(self):
        run, window = self.start_on_large_maps()
        # Pictures until the ground shows: the screen of the maps being read comes first.
        seen = []

        def flown(picture):
            seen.append("reading" if shows_first_load(picture) else "other")
            return set(picture.rows[-1]) == {LARGE_COLOUR}

        self.wait_picture(run, window, flown, "the largest maps were never flown")
        self.assertIn("reading", seen, "no picture showed the maps being read")
        self.assertEqual(run.errors(), "")
        self.quit_with_escape(run)

    def test_escape_ends_the_program_while_the_largest_maps_are_read(self):
        run, window = self.start_on_large_maps()
        self.wait_picture(run, window, shows_first_load, "no picture showed the maps being read")
        self.quit_with_escape(run)
        self.assertEqual(run.errors(), "")

    def test_f5_reads_the_largest_maps_while_the_flight_goes_on_then_flies_them(self):
        desktop = self.desktop()
        samples = self.sample_maps(desktop)
        maps = self.folder()
        for name in os.listdir(samples):
            shutil.copy(os.path.join(samples, name), maps)
        run = self.start(desktop, maps)
        window = self.open_window(run)
        # The same names, the largest maps in them (read by what they hold).
        write_large_maps(maps, "height.bmp", "color.bmp")
        self.hold_key(desktop, "a")
        desktop.key("F5")
        # While they are read the flight turns on under the progress shown along the bottom.
        turning = []

        def flown(picture):
            if shows_bar(picture, NOTICE_ROWS) and (not turning or picture.rows != turning[-1].rows):
                turning.append(picture)
            return set(picture.rows[-1]) == {LARGE_COLOUR}

        self.wait_picture(run, window, flown, "the largest maps were never flown")
        self.assertGreaterEqual(len(turning), 2, "the flight did not go on while the maps were read")
        self.wait_line(run, re.escape("flyscape: read the maps again: %s and %s" % (
            LAUNCHER.folder_name(os.path.join(maps, "height.bmp")), LAUNCHER.folder_name(os.path.join(maps, "color.bmp")))))
        desktop.tool("xdotool", "keyup", "a")
        self.quit_with_escape(run)

    def test_first_maps_damaged_past_their_header_end_the_program_in_one_line(self):
        # Rows of every level: a picture whose compressed data cannot be told short from its size.
        maps = self.folder()
        height = os.path.join(maps, "height.png")
        pictures.write_png_rows(height, MAP_SIDE, MAP_SIDE, 0, lambda y: bytes((x * 7 + y * 13) % 256 for x in range(MAP_SIDE)),
                                damaged=True)
        pictures.write_flat_bmp(os.path.join(maps, "color.bmp"), MAP_SIDE, MAP_SIDE, FLAT_COLOUR)
        desktop = self.desktop()
        run = self.start(desktop, maps)
        # Standard error is no terminal here: a box says it too, captioned with the program's title.
        box = self.wait_box(run)
        self.assertEqual(box.name, PROGRAM.title)
        self.answer_box(run, box, "Return")
        self.assertEqual(run.wait_exit(), 1, run.output())
        lines = run.errors().splitlines()
        self.assertEqual(len(lines), 1, run.errors())
        self.assertTrue(lines[0].startswith("flyscape: %s: not a readable PNG picture: " % LAUNCHER.folder_name(height)),
                        lines[0])


class ReplayTest(FlyscapeTest):

    def test_a_replayed_flight_ends_on_the_frame_the_capture_tool_draws_of_its_last_line(self):
        # The program and the tool fly the one recorded flight through the same description; once
        # the replay has ended and the help is hidden, the window holds the tool's still of the
        # flight's last line, pixel for pixel.
        if not CAPTURE:
            self.skipTest("E2E_CAPTURE names no capture tool (the Windows build has none)")
        with open(FLIGHT) as text:
            frames = sum(1 for line in text if line.strip() and not line.lstrip().startswith("#"))
        folder = self.folder()
        flight = os.path.join(folder, "flight.path")
        shutil.copy(FLIGHT, flight)
        desktop = self.desktop()
        maps = self.sample_maps(desktop)
        captured = self.captured(["flyscape", maps, "--replay", flight, "--frame", str(frames),
                                  "--size", "%dx%d" % (PROGRAM.width, PROGRAM.height)])
        run = self.start(desktop, maps, ["--replay", LAUNCHER.folder_name(flight)])
        window = self.open_window(run)
        self.wait_line(run, re.escape("flyscape: the replay has ended; the controls are yours"))
        desktop.key("h")
        self.wait_captured(run, window, captured, "the tool's frame %d" % frames)
        self.quit_with_escape(run)


if __name__ == "__main__":
    unittest.main()
