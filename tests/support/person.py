"""What a person does with a running program on a desktop, as test steps: wait for its message
boxes and answer them, wait for its window and for a picture in it, and end it with Escape. The
run's launcher says how the boxes and the window are told apart on its platform.
"""

import contextlib
import shutil
import unittest

import xdesk


class ProgramTestCase(unittest.TestCase):
    """The steps; each takes a programs.ProgramRun."""

    def wait_box(self, run):
        """The message box on screen, once there is exactly one and it has its caption and holds
        its place and size (a box may be listed while it is still being laid out)."""
        previous = []

        def settled():
            if not run.running():
                return True
            boxes = [box for box in run.boxes() if box.name]
            listing = [(box.window_id, box.name, box.x, box.y, box.width, box.height) for box in boxes]
            held = bool(listing) and listing == previous
            previous[:] = listing
            return boxes if held else None

        boxes = xdesk.wait_until(settled, timeout=run.timeout)
        self.assertTrue(run.running(), "the program ended early:\n" + run.output())
        self.assertIsInstance(boxes, list, "no message box appeared")
        self.assertEqual(len(boxes), 1, boxes)
        return boxes[0]

    def answer_box(self, run, box, key):
        """Presses key in the box once it is on screen, and again, as a person would, while the
        box stays (a box still being mapped, under a busy window manager, can miss a key)."""
        desktop = run.desktop
        xdesk.wait_until(lambda: desktop.viewable(box.window_id))

        def same(other):
            # The next box may get the same window id and even the same caption (the question and
            # the refused mode's box); their sizes tell them apart.
            return (other.window_id, other.name, other.width, other.height) == (box.window_id, box.name, box.width,
                                                                                 box.height)

        def gone():
            return not any(same(other) for other in run.boxes())

        def answered():
            if gone():
                return True
            desktop.key(key, box.window_id)
            return xdesk.wait_until(gone, timeout=xdesk.KEY_RETRY_SECONDS)

        self.assertTrue(xdesk.wait_until(answered), "the box did not take " + key)

    def answer_question(self, run, key):
        """Answers the full-screen question: Return picks Yes, the launcher's no_key picks No."""
        box = self.wait_box(run)
        self.assertEqual(box.name, run.program.title)
        self.answer_box(run, box, key)

    def wait_window(self, run):
        """The program's window as it stands once it is shown and holds its place and size in two
        looks in a row (it may exist, unmapped, a little earlier, while it still gets its title and
        place, and Wine may map a window, unmap it and map it again as it takes its style)."""
        previous = []

        def settled():
            if not run.running():
                return True
            windows = [w for w in run.windows() if run.desktop.viewable(w.window_id)]
            listing = [(w.window_id, w.x, w.y, w.width, w.height) for w in windows]
            held = bool(listing) and listing == previous
            previous[:] = listing
            return windows if held else None

        windows = xdesk.wait_until(settled, timeout=run.timeout)
        self.assertTrue(run.running(), "the program ended early:\n" + run.output())
        if not isinstance(windows, list):
            self.fail("the program's window was never shown; on screen: %r, boxes %r; output:\n%s" % (
                run.desktop.windows(), run.boxes(), run.output()))
        self.assertEqual(len(windows), 1, windows)
        return windows[0]

    def wait_picture(self, run, window, condition, message):
        """A picture of the window's client area for which condition holds; fails after the wait."""
        found = []
        last = []

        def check():
            picture = run.picture(window)
            last[:] = [picture]
            if picture is not None and condition(picture):
                found.append(picture)
                return True
            return False

        if not xdesk.wait_until(check, timeout=run.timeout):
            seen = "no picture" if not last or last[0] is None else "%d colours" % len(last[0].colours())
            running = run.running()
            self.fail("%s (the last look at %r: %s; the program's windows now %r; running: %s)%s" % (
                message, window, seen, run.windows(), running, "" if running else "; output:\n" + run.output()))
        return found[0]

    def wait_drawn(self, run, window):
        """A picture of a drawn frame: not the black first one."""
        return self.wait_picture(run, window, lambda picture: picture.colours() != {(0, 0, 0)},
                                 "the window never showed a drawn frame")

    def open_windowed(self, run):
        """Answers No and waits for the window to show a drawn frame."""
        self.answer_question(run, run.launcher.no_key)
        window = self.wait_window(run)
        self.wait_drawn(run, window)
        return window

    def quit_with_escape(self, run):
        """Presses Escape with the program's window in front: the program ends with exit code 0 and
        its window is gone."""
        for window in run.windows():
            run.desktop.focus(window.window_id)
        run.desktop.key("Escape")
        self.assertEqual(run.wait_exit(), 0, run.output())
        self.assertEqual(run.windows(), [])
        run.launcher.after_escape(run.desktop)


class LaunchedTestCase(ProgramTestCase):
    """Tests whose desktops and runs end with the test, or with the row of a table (case) they
    were started in; the subclass names the launcher its programs start through."""

    launcher = None

    def setUp(self):
        self._cleanup = self.addCleanup

    @contextlib.contextmanager
    def case(self, **row):
        """One row of a table, as a subtest: the desktops and runs it starts end with it."""
        with self.subTest(**row), contextlib.ExitStack() as stack:
            self._cleanup = stack.callback
            try:
                yield
            finally:
                self._cleanup = self.addCleanup

    def launched_desktop(self, width, height, glx=True):
        """A private desktop of that size, made ready for the launcher, ended with the test or row."""
        desktop = xdesk.Desktop(width, height, glx=glx)
        self._cleanup(desktop.stop)
        self._cleanup(self.launcher.end, desktop)
        self.launcher.begin(desktop)
        return desktop

    def runner_without(self, runner, power):
        """runner, a command that starts a program without one of root's powers over files (power:
        what root does, e.g. "reads every file"); the test is skipped where that cannot be had."""
        if not self.launcher.opens_files_itself:
            self.skipTest("root's %s build has its files opened by a server that keeps every capability" %
                          self.launcher.name)
        if shutil.which(runner[0]) is None:
            self.skipTest("root %s, and %s is not installed" % (power, runner[0]))
        return runner
