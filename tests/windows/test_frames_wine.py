"""A frame of each Windows program under Wine equals, pixel for pixel, the same frame of the Linux
build: same sample maps, same frame (so the same heading), same mouse row (so the same horizon),
on the same Mesa driver. Each build runs the program through its own hold driver, which runs it as
its main does and draws no more once the frame is presented; the question is answered No as a
person would, and the frame is read from the window.

The environment names the drivers: FRAMES_LINUX_HOLD_FRAME the Linux build's hold_frame,
FRAMES_WINDOWS_HOLD_FRAME the Windows build's hold_frame.exe, FRAMES_MAKE_MAPS the Windows
sample-map generator, and WINEPREFIX the prepared Wine prefix.
"""

import os
import unittest

import launchers
import person
import programs
import xdesk

LINUX_HOLD_FRAME = os.environ.get("FRAMES_LINUX_HOLD_FRAME", "")
WINDOWS_HOLD_FRAME = os.environ.get("FRAMES_WINDOWS_HOLD_FRAME", "")
MAKE_MAPS = os.environ.get("FRAMES_MAKE_MAPS", "")

DESKTOP_SIZE = (1024, 768)
# The frame compared.
FRAME = 40
# What the hold driver prints once the frame is presented.
HELD_LINE = "held at frame %d" % FRAME
# How long a program may take to reach the frame on a busy machine.
HOLD_SECONDS = 120.0
# voxelscape's horizon comes from the pointer's client row; it is parked there before the start.
MOUSE_ROW = 30
MOUSE_COLUMN = 10
# Fewer distinct colours than this would mean no landscape was drawn.
MIN_LANDSCAPE_COLOURS = 100


class FrameTest(person.ProgramTestCase):

    def setUp(self):
        if not LINUX_HOLD_FRAME or not WINDOWS_HOLD_FRAME or not MAKE_MAPS or not os.environ.get("WINEPREFIX"):
            self.skipTest("FRAMES_LINUX_HOLD_FRAME, FRAMES_WINDOWS_HOLD_FRAME, FRAMES_MAKE_MAPS and WINEPREFIX "
                          "are not all set")

    def held_frame(self, launcher, hold_frame, program):
        """The program's client area at FRAME, held by the build's driver on a desktop of its own."""
        desktop = xdesk.Desktop(*DESKTOP_SIZE)
        self.addCleanup(desktop.stop)
        self.addCleanup(launcher.end, desktop)
        launcher.begin(desktop)
        client = launcher.placements(DESKTOP_SIZE, program)[0]
        desktop.move_pointer(client[0] + MOUSE_COLUMN, client[1] + MOUSE_ROW)
        maps = programs.sample_maps(launchers.LAUNCHERS["wine"], MAKE_MAPS, desktop)
        run = programs.ProgramRun(desktop, launcher, hold_frame, program, [program.name, str(FRAME)], maps)
        self.addCleanup(run.stop)
        self.answer_question(run, launcher.no_key)
        xdesk.wait_until(lambda: HELD_LINE in run.output() or not run.running(), timeout=HOLD_SECONDS)
        self.assertIn(HELD_LINE, run.output(), "the %s program never reached the frame" % launcher.name)
        window = self.wait_window(run)
        self.assertIn((window.x, window.y, window.width, window.height), launcher.placements(DESKTOP_SIZE, program))
        return run.picture(window)

    def compare(self, name):
        program = programs.PROGRAMS[name]
        linux = self.held_frame(launchers.LAUNCHERS["linux"], LINUX_HOLD_FRAME, program)
        windows = self.held_frame(launchers.LAUNCHERS["wine"], WINDOWS_HOLD_FRAME, program)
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
