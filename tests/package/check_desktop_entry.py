"""Starts an installed program the way a desktop menu does, from its desktop entry's Exec in its
Path, on a private Xvfb server; answers the Fullscreen? question with No, waits for a frame that
shows terrain and not only sky, then presses Escape and expects exit code 0.

Usage: check_desktop_entry.py ENTRY.desktop [SCREENSHOT.png]
"""

import os
import shlex
import subprocess
import sys

import pictures  # the tests' shared helpers (tests/support, on PYTHONPATH)
import xdesk

DESKTOP_SIZE = (1024, 768)
# A frame shows terrain when at least this share of its pixels differ from the sky colour, in at
# least this many colours (a black first frame or a flat sky fails both).
TERRAIN_SHARE = 0.3
TERRAIN_COLOURS = 50
# Generous bound for a frame with terrain under a busy machine.
FRAME_SECONDS = 60.0


def desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    keys = {}
    group = None
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def shows_terrain(picture):
    sky = picture.pixel(0, picture.height - 1)  # the bottom rows always keep the sky colour
    total = picture.width * picture.height
    colours = picture.colours() - {sky, (0, 0, 0)}
    return total - picture.count(sky) >= TERRAIN_SHARE * total and len(colours) >= TERRAIN_COLOURS


def main():
    entry = desktop_entry(sys.argv[1])
    command = shlex.split(entry["Exec"])
    folder = entry["Path"]
    program = os.path.basename(command[0])
    print("package: starting %s in %s" % (" ".join(command), folder))
    desktop = xdesk.Desktop(*DESKTOP_SIZE)
    process = None
    try:
        process = subprocess.Popen(command, cwd=folder, env=desktop.environment(), stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, start_new_session=True)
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
        windows = xdesk.wait_until(lambda: [w for w in desktop.program_windows(program)
                                            if desktop.viewable(w.window_id)])
        if not windows:
            raise SystemExit("package: the program's window never showed")
        found = []

        def terrain():
            picture = desktop.screenshot(windows[0].window_id)
            found[:] = [picture]
            return picture is not None and shows_terrain(picture)

        shown = xdesk.wait_until(terrain, timeout=FRAME_SECONDS)
        if len(sys.argv) > 2 and found and found[0] is not None:
            pictures.write_png(sys.argv[2], found[0])
        if not shown:
            raise SystemExit("package: the window never showed terrain (only sky, or black)")
        desktop.key("Escape")
        code = process.wait(timeout=xdesk.STARTUP_SECONDS)
        output = process.stdout.read().decode(errors="replace")
        if code != 0 or output:
            raise SystemExit("package: exit code %d, output %r" % (code, output))
        print("package: %s showed terrain over the installed maps and ended on Escape" % program)
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        desktop.stop()


if __name__ == "__main__":
    main()
