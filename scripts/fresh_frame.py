"""README.md's run command as a person meets it on a desktop: `bash scripts/run.sh` on a private
Xvfb display, the full-screen question answered No, voxelscape's window checked for terrain (a
frame of many colours), then Escape, which must end it with exit status 0. Prints one line with
what it saw; exits 1, saying why in one line, otherwise. The test command's set-up installs what it
needs (Xvfb and the X tools).
Usage: PYTHONPATH=tests/support python3 scripts/fresh_frame.py
"""

import subprocess
import sys
import tempfile

import xdesk

# How long the run command may take to build (already built: moments) and show its question.
START_SECONDS = 600.0
# A drawn landscape has hundreds of colours; a cleared or blank window a handful.
LEAST_TERRAIN_COLOURS = 100
# voxelscape's window and question caption.
TITLE = "Voxel"


def main():
    desktop = xdesk.Desktop(1024, 768)
    log = tempfile.TemporaryFile()
    run = subprocess.Popen(["bash", "scripts/run.sh"], env=desktop.environment(), stdout=log, stderr=subprocess.STDOUT)
    try:
        return look(desktop, run)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
        desktop.stop()
        log.seek(0)
        output = log.read().decode(errors="replace").strip()
        if run.returncode != 0 and output:
            print("\n".join(output.splitlines()[-10:]), file=sys.stderr)


def look(desktop, run):
    def fail(reason):
        print("fresh_frame: " + reason, file=sys.stderr)
        return 1

    box = xdesk.wait_until(lambda: [b for b in desktop.message_boxes() if b.name == TITLE] or run.poll() is not None,
                           timeout=START_SECONDS)
    if not isinstance(box, list):
        return fail("the run command showed no '%s' question (ended with %s)" % (TITLE, run.poll()))
    question = box[0].window_id

    def gone():
        return not any(b.window_id == question for b in desktop.message_boxes())

    def answered():
        # Pressed again only while the box stays: a box still being mapped can miss a key.
        if gone():
            return True
        desktop.key("Escape", question)
        return xdesk.wait_until(gone, timeout=xdesk.KEY_RETRY_SECONDS)

    if not xdesk.wait_until(answered):
        return fail("the question did not take No")

    def terrain():
        for window in desktop.program_windows("voxelscape"):
            if desktop.viewable(window.window_id):
                picture = desktop.screenshot(window.window_id)
                if picture is not None and len(picture.colours()) >= LEAST_TERRAIN_COLOURS:
                    return picture
        return None

    picture = xdesk.wait_until(terrain)
    if picture is None:
        return fail("voxelscape's window never showed terrain")
    desktop.key("Escape")
    try:
        status = run.wait(timeout=xdesk.STARTUP_SECONDS)
    except subprocess.TimeoutExpired:
        return fail("voxelscape did not end on Escape")
    if status != 0:
        return fail("voxelscape ended with status %d on Escape" % status)
    print("fresh_frame: voxelscape showed terrain (%d colours in its %d x %d window) and ended on Escape" % (
        len(picture.colours()), picture.width, picture.height))
    return 0


if __name__ == "__main__":
    sys.exit(main())
