"""A frame of each Windows program under Wine equals, pixel for pixel, the same frame of the Linux
build: same sample maps, same frame (so the same heading), same mouse row (so the same horizon),
on the same Mesa driver. The Linux program is stopped at the frame by the capture test's swap
pause library (LD_PRELOAD); the Windows program is its test-only hold build, which stops drawing
as the chosen swap begins.

The environment names the builds: WINE_FRAMES_LINUX_BUILD the Linux build folder, WINE_FRAMES_HOLD
the folder of the hold builds, WINE_FRAMES_MAKE_MAPS the Windows sample-map generator, and
WINEPREFIX the prepared Wine prefix.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xdesk  # noqa: E402
import test_programs_wine as wine_e2e  # noqa: E402

LINUX_BUILD = os.environ.get("WINE_FRAMES_LINUX_BUILD", "")
HOLD_FOLDER = os.environ.get("WINE_FRAMES_HOLD", "")

DESKTOP_SIZE = (1024, 768)
# The frame compared; frame N is presented by swap N + 1 (swap 1 is the black first frame), so
# the programs stop as swap N + 2 begins.
FRAME = 40
SWAPS_PAST_FRAME = 2
# voxelscape's horizon comes from the pointer's client row; it is parked there before the start.
MOUSE_ROW = 30
MOUSE_COLUMN = 10
# Fewer distinct colours than this would mean no landscape was drawn.
MIN_LANDSCAPE_COLOURS = 100
# A held window is one whose picture stays the same this long.
STEADY_SECONDS = 1.5


def process_stopped(pid):
    """True once the process is stopped by a signal (state T)."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().split(")")[-1].split()[0] == "T"
    except OSError:
        return False


class FrameTest(unittest.TestCase):

    def setUp(self):
        if not LINUX_BUILD or not HOLD_FOLDER or not os.environ.get("WINEPREFIX"):
            self.skipTest("WINE_FRAMES_LINUX_BUILD, WINE_FRAMES_HOLD and WINEPREFIX are not all set")

    def linux_frame(self, name, maps_folder):
        """The Linux program's window at FRAME, as a screenshot."""
        program = wine_e2e.PROGRAMS[name]
        desktop = xdesk.Desktop(*DESKTOP_SIZE)
        self.addCleanup(desktop.stop)
        # A bare X server: the client area is centred on the screen.
        client = ((DESKTOP_SIZE[0] - program.width) // 2, (DESKTOP_SIZE[1] - program.height) // 2)
        desktop.move_pointer(client[0] + MOUSE_COLUMN, client[1] + MOUSE_ROW)
        env = desktop.environment()
        env["LD_PRELOAD"] = os.path.join(LINUX_BUILD, "tests", "tools", "libcapture_swap_pause.so")
        env["CAPTURE_STOP_AT_SWAP"] = str(FRAME + SWAPS_PAST_FRAME)
        process = subprocess.Popen([os.path.join(LINUX_BUILD, name, name)], cwd=maps_folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        boxes = xdesk.wait_until(desktop.message_boxes)
        self.assertTrue(boxes, "the Linux question never showed")
        desktop.key("Escape", boxes[0].window_id)
        self.assertTrue(xdesk.wait_until(lambda: process_stopped(process.pid), timeout=120),
                        "the Linux program never reached the frame")
        windows = desktop.program_windows(name)
        self.assertEqual(len(windows), 1, windows)
        self.assertEqual((windows[0].x, windows[0].y), client)
        return desktop.screenshot(windows[0].window_id)

    def wine_frame(self, name, maps_folder):
        """The Windows hold build's window at FRAME under Wine, as a screenshot."""
        program = wine_e2e.PROGRAMS[name]
        desktop = xdesk.Desktop(*DESKTOP_SIZE)
        self.addCleanup(desktop.stop)
        self.addCleanup(wine_e2e.stop_wine_server, desktop)
        left, right, top, bottom = wine_e2e.WINE_CAPTION_FRAME
        client = ((DESKTOP_SIZE[0] - (program.width + left + right)) // 2 + left,
                  (DESKTOP_SIZE[1] - (program.height + top + bottom)) // 2 + top)
        desktop.move_pointer(client[0] + MOUSE_COLUMN, client[1] + MOUSE_ROW)
        env = wine_e2e.wine_environment(desktop)
        env["GORSK_HOLD_AT_SWAP"] = str(FRAME + SWAPS_PAST_FRAME)
        process = subprocess.Popen(["wine", os.path.join(HOLD_FOLDER, name + "_hold.exe")], cwd=maps_folder,
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        hold_name = name + "_hold.exe"

        def shown(want_box):
            found = []
            for w in desktop.windows():
                if hold_name in w.window_class and w.name == program.title and desktop.viewable(w.window_id):
                    hints = desktop.property(w.window_id, "_MOTIF_WM_HINTS").replace(",", " ").split()
                    is_box = len(hints) >= 3 and bool(int(hints[2], 16) & wine_e2e.MOTIF_DECORATION_MENU)
                    if is_box == want_box:
                        found.append(w)
            return found

        boxes = xdesk.wait_until(lambda: shown(True), timeout=wine_e2e.WINE_SECONDS)
        self.assertTrue(boxes, "the Windows question never showed")
        desktop.key("n", boxes[0].window_id)
        outer_size = (program.width + left + right, program.height + top + bottom)
        windows = xdesk.wait_until(lambda: [w for w in shown(False) if (w.width, w.height) in
                                            ((program.width, program.height), outer_size)],
                                   timeout=wine_e2e.WINE_SECONDS)
        self.assertTrue(windows, "the Windows program's window never showed")
        window = windows[0]
        # Wine shows either the client area alone or the whole window with the frame it draws.
        framed = (window.width, window.height) == outer_size
        self.assertEqual((window.x, window.y), (client[0] - left, client[1] - top) if framed else client)
        pictures = []

        def client_area(picture):
            if picture is None or not framed:
                return picture
            rows = [row[left:left + program.width] for row in picture.rows[top:top + program.height]]
            return xdesk.Screenshot(program.width, program.height, rows)

        def steady():
            picture = client_area(desktop.screenshot(window.window_id))
            steady_now = bool(pictures) and picture is not None and picture.rows == pictures[-1].rows
            pictures.append(picture)
            return steady_now and picture.colours() != {(0, 0, 0)}

        self.assertTrue(xdesk.wait_until(steady, timeout=120, interval=STEADY_SECONDS),
                        "the Windows program never held still at a drawn frame")
        return pictures[-1]

    def compare(self, name):
        maps_folder = tempfile.mkdtemp(prefix="wine-frames-")
        self.addCleanup(shutil.rmtree, maps_folder, True)
        subprocess.run(["wine", os.environ.get("WINE_FRAMES_MAKE_MAPS", ""), "."],
                       cwd=maps_folder, env=dict(os.environ, **wine_e2e.QUIET_WINE), check=True,
                       capture_output=True, timeout=wine_e2e.WINE_SECONDS)
        linux = self.linux_frame(name, maps_folder)
        windows = self.wine_frame(name, maps_folder)
        self.assertEqual((windows.width, windows.height), (linux.width, linux.height))
        # The frame shows the landscape, not a blank window both builds could agree on.
        self.assertGreater(len(linux.colours()), MIN_LANDSCAPE_COLOURS)
        differing = sum(1 for y in range(linux.height) for x in range(linux.width)
                        if linux.pixel(x, y) != windows.pixel(x, y))
        self.assertEqual(differing, 0, "%d of %d pixels differ" % (differing, linux.width * linux.height))

    def test_voxelscape_frame_matches_linux(self):
        self.compare("voxelscape")

    def test_paintscape_frame_matches_linux(self):
        self.compare("paintscape")


if __name__ == "__main__":
    unittest.main()
