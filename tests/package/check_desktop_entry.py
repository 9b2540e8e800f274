"""Starts an installed program the way a desktop menu does, from its desktop entry's Exec in its
Path, on a private Xvfb server; answers the Fullscreen? question with No, waits for a frame that
shows terrain and not only sky, checks that the window's WM_CLASS is the entry's StartupWMClass
(how a desktop ties the window to its menu entry and icon), then presses Escape and expects exit
code 0. With --action ID it starts the entry's action ID instead (the menu's "Fly in a window"),
which must open the window without asking the question.

An entry without a Path starts the program where the desktop starts it: a home folder, here a new
empty one (also its HOME). A program that asks nothing (--no-question) opens its window at once.
--sky-row says where a frame keeps its sky, the bottom row (the two classic programs) or the top
row (flyscape's free view, level at the start). --window-manager runs one on the desktop first, and
--fills-desktop expects the window to cover the whole desktop (a full-screen start). --shot-key KEY
presses KEY once terrain shows and expects one screenshot, PROGRAM-YYYYMMDD-HHMMSS.png, in the
folder the program was started in, and only the line naming it on its output.

Usage: check_desktop_entry.py [--action ID] [--no-question] [--sky-row top|bottom]
                              [--window-manager COMMAND] [--fills-desktop] [--shot-key KEY]
                              ENTRY.desktop [SCREENSHOT.png]
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import tempfile

import pictures  # the tests' shared helpers (tests/support, on PYTHONPATH)
import xdesk

DESKTOP_SIZE = (1024, 768)
# A frame shows terrain when at least this share of its pixels differ from the sky colour, in at
# least this many colours (a black first frame or a flat sky fails both).
TERRAIN_SHARE = 0.3
TERRAIN_COLOURS = 50
# Generous bound for a frame with terrain under a busy machine.
FRAME_SECONDS = 60.0
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def desktop_entry(path):
    """The keys of every group, by group name ("Desktop Entry", "Desktop Action windowed", ...)."""
    groups = {}
    keys = None
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                keys = groups.setdefault(line[1:-1], {})
            elif keys is not None and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return groups


def window_class(window):
    """The class part of a window's WM_CLASS (its second string), "" when it has none."""
    strings = re.findall(r'"([^"]*)"', window.window_class)
    return strings[1] if len(strings) > 1 else ""


def shows_terrain(picture, sky_row):
    """At least TERRAIN_SHARE of the pixels differ from the sky, in at least TERRAIN_COLOURS colours;
    the sky's colour is the left pixel of the row the program keeps for sky."""
    sky = picture.pixel(0, 0 if sky_row == "top" else picture.height - 1)
    total = picture.width * picture.height
    colours = picture.colours() - {sky, (0, 0, 0)}
    return total - picture.count(sky) >= TERRAIN_SHARE * total and len(colours) >= TERRAIN_COLOURS


def main():
    parser = argparse.ArgumentParser(description="Starts an installed program from its desktop entry.")
    parser.add_argument("--action", help="start this action of the entry instead of the entry itself")
    parser.add_argument("--no-question", action="store_true", help="the program asks nothing before its window")
    parser.add_argument("--sky-row", choices=("top", "bottom"), default="bottom",
                        help="the row of the window a frame keeps for sky")
    parser.add_argument("--window-manager", help="a window manager to run on the desktop first")
    parser.add_argument("--fills-desktop", action="store_true", help="the window must cover the whole desktop")
    parser.add_argument("--shot-key", help="a key that writes a screenshot into the starting folder")
    parser.add_argument("entry")
    parser.add_argument("screenshot", nargs="?")
    arguments = parser.parse_args()
    groups = desktop_entry(arguments.entry)
    main_group = groups["Desktop Entry"]
    if arguments.action:
        if arguments.action not in main_group.get("Actions", "").split(";"):
            raise SystemExit("package: the entry's Actions do not list %s" % arguments.action)
        started = groups["Desktop Action " + arguments.action]
        what = "the action %r" % started["Name"]
    else:
        started = main_group
        what = "the entry"
    command = shlex.split(started["Exec"])
    program = os.path.basename(command[0])
    # An action runs in the entry's folder too; without one, in a home folder of its own.
    home = None
    folder = main_group.get("Path")
    if folder is None:
        home = folder = tempfile.mkdtemp(prefix="package-home-")
    print("package: starting %s: %s in %s" % (what, " ".join(command), folder))
    desktop = xdesk.Desktop(*DESKTOP_SIZE)
    process = None
    try:
        if arguments.window_manager and not desktop.start_window_manager(arguments.window_manager):
            raise SystemExit("package: the window manager %s did not start" % arguments.window_manager)
        environment = desktop.environment()
        if home is not None:
            environment["HOME"] = home
        process = subprocess.Popen(command, cwd=folder, env=environment, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, start_new_session=True)

        def shown_windows():
            return [w for w in desktop.program_windows(program) if desktop.viewable(w.window_id)]

        if arguments.action or arguments.no_question:
            # No question: the window itself is the first thing to show.
            xdesk.wait_until(lambda: desktop.message_boxes() or shown_windows() or process.poll() is not None)
            if desktop.message_boxes():
                raise SystemExit("package: %s asked the Fullscreen? question" % what)
        else:
            boxes = xdesk.wait_until(lambda: desktop.message_boxes() or process.poll() is not None)
            if not isinstance(boxes, list):
                raise SystemExit("package: the Fullscreen? question never appeared")
            box = boxes[0]
            xdesk.wait_until(lambda: desktop.viewable(box.window_id))

            def answered():
                if not any(other.window_id == box.window_id for other in desktop.message_boxes()):
                    return True
                desktop.key("Escape", box.window_id)
                return xdesk.wait_until(lambda: not desktop.message_boxes(), timeout=2.0)

            if not xdesk.wait_until(answered):
                raise SystemExit("package: the question did not take No")
        windows = xdesk.wait_until(shown_windows)
        if not windows:
            raise SystemExit("package: the program's window never showed")
        wanted_class = main_group.get("StartupWMClass", "")
        if window_class(windows[0]) != wanted_class:
            raise SystemExit("package: the window's WM_CLASS is %s, the entry's StartupWMClass %r" %
                             (windows[0].window_class or "not set", wanted_class))
        found = []

        def terrain():
            picture = desktop.screenshot(windows[0].window_id)
            found[:] = [picture]
            return picture is not None and shows_terrain(picture, arguments.sky_row)

        shown = xdesk.wait_until(terrain, timeout=FRAME_SECONDS)
        if arguments.screenshot and found and found[0] is not None:
            pictures.write_png(arguments.screenshot, found[0])
        if not shown:
            raise SystemExit("package: the window never showed terrain (only sky, or black)")
        if arguments.fills_desktop:
            covered = xdesk.wait_until(lambda: [w for w in shown_windows()
                                                if (w.width, w.height) == DESKTOP_SIZE and (w.x, w.y) == (0, 0)])
            if not covered:
                raise SystemExit("package: the window does not cover the %d x %d desktop: %r" %
                                 (*DESKTOP_SIZE, shown_windows()))
        expected_output = ""
        if arguments.shot_key:
            desktop.key(arguments.shot_key)
            shot_name = re.compile(re.escape(program) + r"-\d{8}-\d{6}\.png$")
            shots = xdesk.wait_until(lambda: [name for name in os.listdir(folder) if shot_name.match(name)])
            if not shots:
                raise SystemExit("package: %s wrote no screenshot into %s: %r" % (arguments.shot_key, folder,
                                                                                  os.listdir(folder)))
            # Named by its whole path: started from a menu, the person never saw the working folder.
            expected_output = "%s: screenshot written to %s\n" % (program, os.path.join(os.path.realpath(folder), shots[0]))
        desktop.key("Escape")
        code = process.wait(timeout=xdesk.STARTUP_SECONDS)
        output = process.stdout.read().decode(errors="replace")
        if code != 0 or output != expected_output:
            raise SystemExit("package: exit code %d, output %r" % (code, output))
        if arguments.shot_key:
            # Read once the program has ended, when the file is whole.
            with open(os.path.join(folder, shots[0]), "rb") as shot:
                if shot.read(len(PNG_SIGNATURE)) != PNG_SIGNATURE:
                    raise SystemExit("package: the screenshot %s is no PNG" % shots[0])
        print("package: %s of %s showed terrain over the installed maps in a window of class %s%s%s and ended "
              "on Escape" % (what, program, wanted_class, ", covering the desktop" if arguments.fills_desktop else "",
                             ", wrote a screenshot into its folder" if arguments.shot_key else ""))
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        desktop.stop()
        if home is not None:
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
