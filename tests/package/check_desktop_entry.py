"""Starts an installed program the way a desktop menu does, from its desktop entry's Exec in its
Path, on a private Xvfb server; answers the Fullscreen? question with No, waits for a frame that
shows terrain and not only sky, checks that the window's WM_CLASS is the entry's StartupWMClass
(how a desktop ties the window to its menu entry and icon), then presses Escape and expects exit
code 0. With --action ID it starts the entry's action ID instead (the menu's "Fly in a window"),
which must open the window without asking the question.

Usage: check_desktop_entry.py [--action ID] ENTRY.desktop [SCREENSHOT.png]
"""

import argparse
import os
import re
import shlex
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xdesk  # noqa: E402

DESKTOP_SIZE = (1024, 768)
# A frame shows terrain when at least this share of its pixels differ from the sky colour, in at
# least this many colours (a black first frame or a flat sky fails both).
TERRAIN_SHARE = 0.3
TERRAIN_COLOURS = 50
# Generous bound for a frame with terrain under a busy machine.
FRAME_SECONDS = 60.0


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


def write_png(path, picture):
    """The screenshot as an 8-bit RGB PNG, for a person to look at."""
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in picture.rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
                  chunk(b"IEND", b""))


def shows_terrain(picture):
    sky = picture.pixel(0, picture.height - 1)  # the bottom rows always keep the sky colour
    total = picture.width * picture.height
    colours = picture.colours() - {sky, (0, 0, 0)}
    return total - picture.count(sky) >= TERRAIN_SHARE * total and len(colours) >= TERRAIN_COLOURS


def main():
    parser = argparse.ArgumentParser(description="Starts an installed program from its desktop entry.")
    parser.add_argument("--action", help="start this action of the entry instead of the entry itself")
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
    folder = main_group["Path"]  # an action runs in the entry's folder too
    program = os.path.basename(command[0])
    print("package: starting %s: %s in %s" % (what, " ".join(command), folder))
    desktop = xdesk.Desktop(*DESKTOP_SIZE)
    process = None
    try:
        process = subprocess.Popen(command, cwd=folder, env=desktop.environment(), stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, start_new_session=True)

        def shown_windows():
            return [w for w in desktop.program_windows(program) if desktop.viewable(w.window_id)]

        if arguments.action:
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
            return picture is not None and shows_terrain(picture)

        shown = xdesk.wait_until(terrain, timeout=FRAME_SECONDS)
        if arguments.screenshot and found and found[0] is not None:
            write_png(arguments.screenshot, found[0])
        if not shown:
            raise SystemExit("package: the window never showed terrain (only sky, or black)")
        desktop.key("Escape")
        code = process.wait(timeout=xdesk.STARTUP_SECONDS)
        output = process.stdout.read().decode(errors="replace")
        if code != 0 or output:
            raise SystemExit("package: exit code %d, output %r" % (code, output))
        print("package: %s of %s showed terrain over the installed maps in a window of class %s and ended "
              "on Escape" % (what, program, wanted_class))
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        desktop.stop()


if __name__ == "__main__":
    main()
