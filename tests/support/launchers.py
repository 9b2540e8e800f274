"""How a build of a program is started on a desktop and how a person tells its message boxes and
its window apart there, once per platform: the Linux build runs as it is, the Windows build runs
under Wine (`wine X.exe`). Everything else a test does with a program is the same on both.

E2E_LAUNCHER ("linux", the default, or "wine") names the launcher of a test run; Wine needs
WINEPREFIX too.
"""

import os
import re
import struct
import subprocess

import xdesk

# Bits per pixel of the full-screen mode both programs ask for.
FULL_SCREEN_BITS = 32
# The fonts SDL's message boxes on X draw their text in, and its colour in SDL's own colour scheme.
SDL_BOX_FONT = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*"
SDL_BOX_TEXT_COLOUR = (209, 207, 205)
# A Wine program's window for the input method: one per process, never shown.
WINE_IME_WINDOW = "Default IME"
# Motif decoration bits of a resize border and of a window menu: Wine's message boxes have a menu
# and no resize border; voxelscape's and paintscape's windows have neither, flyscape's both.
MOTIF_DECORATION_RESIZE = 0x4
MOTIF_DECORATION_MENU = 0x10
# The frame AdjustWindowRect adds to a WS_CAPTION window in a fresh Wine prefix: left, right,
# top (border and caption), bottom. Wine draws no frame of its own on a server without a window
# manager, but places the client as if it did.
WINE_CAPTION_FRAME = (3, 3, 22, 3)
# How long Wine may take to start a program or end it (the first start in a prefix is slow).
WINE_SECONDS = 60.0
# Wine's own start-up noise kept out of the test logs (no debug channels, no Mono or Gecko
# installers), and no debugger: a crash ends the process instead of waiting. with_wine.sh sets the same.
QUIET_WINE = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=;winedbg.exe=d"}
# Under the launcher Wine says nothing of its own on standard error but the text of each message
# box, on a line of its "msgbox" trace channel.
WINE_DEBUG = "-all,trace+msgbox"
# A Wine program's console window, which a console program started from the desktop gets.
WINE_CONSOLE_CLASS = "conhost.exe"
# The map checker's command as the programs name it, and its file in the Windows zip.
MAP_CHECK_TOOL = "gorsk-mapcheck"
MAP_CHECK_FILE = "gorsk-mapcheck.exe"
# Where a PE file's header starts (the offset at 0x3C), and where the subsystem lies after it: past
# the "PE\0\0" signature (4 bytes), the file header (20) and 68 bytes into the optional header.
PE_HEADER_OFFSET_AT = 0x3C
PE_SUBSYSTEM_AFTER_HEADER = 4 + 20 + 68
# The subsystems: a desktop program (no console of its own) and a console program.
PE_SUBSYSTEM_WINDOWS_GUI = 2
PE_SUBSYSTEM_WINDOWS_CUI = 3
# The depths Wine lists for a display of one size, deepest first.
WINE_LISTED_DEPTHS = (32, 16, 8)
# A message box's text as Wine's msgbox channel writes it: L"..." with C escapes, followed by "..."
# where the channel cut a long text short.
_WINE_BOX_LINE = re.compile(r'^[0-9a-f]+:trace:msgbox:\w+ L"(.*)"(\.\.\.)?$')
_WINE_ESCAPE = re.compile(r'\\(x[0-9a-fA-F]{1,4}|.)')
_WINE_ESCAPED = {"n": "\n", "r": "\r", "t": "\t"}


def pe_subsystem(path):
    """The subsystem a Windows program's PE header names (PE_SUBSYSTEM_WINDOWS_GUI, ...)."""
    with open(path, "rb") as program:
        data = program.read(4096)
    header = struct.unpack_from("<I", data, PE_HEADER_OFFSET_AT)[0]
    if data[header:header + 4] != b"PE\0\0":
        raise ValueError(path + " is no PE file")
    return struct.unpack_from("<H", data, header + PE_SUBSYSTEM_AFTER_HEADER)[0]


def _wine_unescaped(text):
    """A Wine debug string without its C escapes."""
    def one(match):
        code = match.group(1)
        if code[0] == "x" and len(code) > 1:
            return chr(int(code[1:], 16))
        return _WINE_ESCAPED.get(code, code)

    return _WINE_ESCAPE.sub(one, text)


class Launcher:
    """What both platforms share; a subclass says how its boxes and windows are found."""

    name = ""
    # The key that answers the full-screen question No, and how long one wait may last.
    no_key = "Escape"
    wait_seconds = xdesk.STARTUP_SECONDS
    # Around the client area, the window may be listed with this frame: left, right, top, bottom.
    frame = (0, 0, 0, 0)
    # Escape reaches the program while none of its windows has the keyboard focus.
    sees_keys_without_focus = True
    # The window's hints offer the window manager a close function only where the window has a close box.
    hints_close_box = True
    # Under a window manager the window is placed by the manager's frame.
    placed_by_window_manager = True
    # The program opens its files with its own privileges, not through a server's.
    opens_files_itself = True

    def command(self, executable, arguments):
        return [executable] + list(arguments)

    def desktop_command(self, executable, arguments):
        """The command that starts the program as a desktop's menu, Explorer or a shortcut would,
        in the executable's folder; standard error then leads nowhere (desktop_errors)."""
        return self.command(executable, arguments)

    # Where a desktop start's standard error goes: subprocess.DEVNULL, or None for the run's pipe
    # (the launcher's own lines, such as Wine's box trace, still arrive there).
    desktop_errors = subprocess.DEVNULL

    def console_windows(self, desktop):
        """Console windows on the desktop, which a desktop program must not open."""
        return []

    def map_check_hint(self, executable, folder):
        """What a line about a map the program cannot read in folder (as the program names it)
        ends with: how to run the map checker on it, where the person has one."""
        return " (run '%s %s' to check the maps)" % (MAP_CHECK_TOOL, folder)

    def environment(self, desktop):
        return desktop.environment()

    def boxes(self, desktop, executable):
        """The message boxes the program shows."""
        raise NotImplementedError

    def windows(self, desktop, executable):
        """The program's own window, shown or not yet (a list of none or one)."""
        raise NotImplementedError

    def placements(self, screen, program):
        """Where the windowed form may be listed on a bare screen: its client rectangle and, with a
        frame, also the whole window; the whole window is cut to the screen and centred on it."""
        left, right, top, bottom = self.frame
        outer_width = min(program.width + left + right, screen[0])
        outer_height = min(program.height + top + bottom, screen[1])
        outer = ((screen[0] - outer_width) // 2, (screen[1] - outer_height) // 2, outer_width, outer_height)
        client = (outer[0] + left, outer[1] + top, outer_width - left - right, outer_height - top - bottom)
        return [client] if client == outer else [client, outer]

    def framed(self, window, program):
        """True when the window is listed as the whole window, frame included."""
        left, right, top, bottom = self.frame
        return (left, right, top, bottom) != (0, 0, 0, 0) and (window.width, window.height) == (
            program.width + left + right, program.height + top + bottom)

    def client_origin(self, window, program):
        """Where the client area's top-left corner is on the screen."""
        left, _right, top, _bottom = self.frame
        return (window.x + left, window.y + top) if self.framed(window, program) else (window.x, window.y)

    def picture(self, desktop, window, program):
        """A screenshot of the window's client area, or None."""
        picture = desktop.screenshot(window.window_id)
        if picture is None or not self.framed(window, program):
            return picture
        left, _right, top, _bottom = self.frame
        return picture.crop(left, top, program.width, program.height)

    def program_errors(self, text):
        """What the program itself wrote, from all that reached its standard error."""
        return text

    def box_shows(self, desktop, box, errors, text):
        """True when the message box on screen shows the text (one line); errors is all that
        reached the program's standard error so far."""
        raise NotImplementedError

    def folder_name(self, path):
        """A folder as the program names it in its messages."""
        return os.path.realpath(path)

    def listed_modes(self, screen):
        """The display modes a program finds on a bare screen of that size, as its messages list them."""
        return "%d x %d at %d bits per pixel" % (screen[0], screen[1], FULL_SCREEN_BITS)

    def begin(self, desktop):
        """Starts what the platform keeps running for its programs on the desktop."""

    def end(self, desktop):
        """Ends whatever the platform keeps running for its programs on the desktop."""

    def after_escape(self, desktop):
        """What the platform needs after Escape ended a program, before the next starts."""


class LinuxLauncher(Launcher):
    """The Linux build as it is. SDL's message boxes carry a name and no WM_CLASS; the window's
    class is the executable's name. SDL tells a box's text nowhere but in its pixels, drawn in the
    server's fonts without smoothing, so the text is found there as the server draws it."""

    name = "linux"

    def boxes(self, desktop, executable):
        return desktop.message_boxes()

    def windows(self, desktop, executable):
        return desktop.program_windows(os.path.basename(executable))

    def box_shows(self, desktop, box, errors, text):
        shape = desktop.text_shape(text, SDL_BOX_FONT)
        picture = desktop.screenshot(box.window_id)
        return shape is not None and picture is not None and picture.shows(SDL_BOX_TEXT_COLOUR, shape)


class WineLauncher(Launcher):
    """The Windows build under Wine. Wine's windows are X windows of the class "X.exe"; its
    message boxes carry a window menu and cannot be resized, a program's own window lacks one or
    the other. The question is answered No with "n": an Escape that closes the box would still be
    reported to the first frame by GetAsyncKeyState, which would end the program. Wine learns of
    keys only through its own focused windows."""

    name = "wine"
    no_key = "n"
    wait_seconds = WINE_SECONDS
    frame = WINE_CAPTION_FRAME
    sees_keys_without_focus = False
    # Wine offers the close function for every window and places windows by its own frame metrics.
    hints_close_box = False
    placed_by_window_manager = False
    # The prefix's Wine server opens every file for its programs, with the server's privileges.
    opens_files_itself = False

    def command(self, executable, arguments):
        return ["wine", executable] + list(arguments)

    def desktop_command(self, executable, arguments):
        # start hands the program to the shell as Explorer does: in the program's own folder, with
        # no standard handles; /wait keeps it until the program ends and gives its exit code.
        return ["wine", "start", "/wait", "/unix", executable] + list(arguments)

    desktop_errors = None

    def console_windows(self, desktop):
        return [w for w in desktop.windows() if WINE_CONSOLE_CLASS in w.window_class]

    def map_check_hint(self, executable, folder):
        # The checker is named by its full path where it lies beside the program, as in the zip.
        beside = os.path.join(os.path.dirname(executable), MAP_CHECK_FILE)
        if not os.path.isfile(beside):
            return ""
        return " (run '%s %s' to check the maps)" % (self.folder_name(beside), folder)

    def environment(self, desktop):
        env = desktop.environment()
        env.update(QUIET_WINE)
        env["WINEDEBUG"] = WINE_DEBUG
        return env

    def _shown(self, desktop, executable):
        name = os.path.basename(executable)
        return [w for w in desktop.windows() if name in w.window_class and w.name != WINE_IME_WINDOW and
                desktop.viewable(w.window_id)]

    def _is_box(self, desktop, window):
        hints = desktop.property(window.window_id, "_MOTIF_WM_HINTS").replace(",", " ").split()
        decorations = int(hints[2], 16) if len(hints) >= 3 else 0
        return bool(decorations & MOTIF_DECORATION_MENU) and not decorations & MOTIF_DECORATION_RESIZE

    def boxes(self, desktop, executable):
        return [w for w in self._shown(desktop, executable) if self._is_box(desktop, w)]

    def windows(self, desktop, executable):
        return [w for w in self._shown(desktop, executable) if not self._is_box(desktop, w)]

    def program_errors(self, text):
        # Windows ends a line written in text mode to a pipe with a carriage return too.
        lines = text.replace("\r\n", "\n").splitlines(True)
        return "".join(line for line in lines if not _WINE_BOX_LINE.match(line.rstrip("\n")))

    def box_shows(self, desktop, box, errors, text):
        # Wine's msgbox channel names each box's text as the box is made: the whole text, or one of
        # its lines. Where the channel cut the text short, its last line is there as far as it goes.
        for found in filter(None, map(_WINE_BOX_LINE.match, errors.splitlines())):
            whole = _wine_unescaped(found.group(1))
            lines = whole.split("\n")
            if text == whole or text in lines or (found.group(2) and lines[-1] and text.startswith(lines[-1])):
                return True
        return False

    def folder_name(self, path):
        # Wine's drive Z: is the root folder.
        return "Z:" + os.path.realpath(path).replace("/", "\\")

    def listed_modes(self, screen):
        return ", ".join("%d x %d at %d bits per pixel" % (screen[0], screen[1], bits) for bits in WINE_LISTED_DEPTHS)

    def begin(self, desktop):
        """A Wine server that stays and Wine's own services, as a Windows session has them before any
        program starts: the programs' runs start in about a second instead of three."""
        subprocess.run(["wineserver", "-p"], env=self.environment(desktop), timeout=WINE_SECONDS,
                       start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        # wineboot can fail while a server of the prefix that was just told to end is still going;
        # once that server is gone it is tried again.
        for attempt in range(2):
            done = subprocess.run(["wine", "wineboot"], env=self.environment(desktop), timeout=WINE_SECONDS,
                                  start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if done.returncode == 0:
                return
            if attempt == 0:
                self.end(desktop)
                subprocess.run(["wineserver", "-p"], env=self.environment(desktop), timeout=WINE_SECONDS,
                               start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        done.check_returncode()

    def end(self, desktop):
        """Ends every Wine process of the prefix and its server, so the next desktop starts afresh."""
        for option in ("-k", "-w"):
            subprocess.run(["wineserver", option], env=self.environment(desktop), timeout=WINE_SECONDS,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def after_escape(self, desktop):
        """The Wine server starts afresh: Windows' key state outlives a program, and may still count
        the Escape that ended it as pressed since the last look, ending the next program at once."""
        self.end(desktop)
        self.begin(desktop)


LAUNCHERS = {"linux": LinuxLauncher(), "wine": WineLauncher()}


def from_environment():
    """The launcher E2E_LAUNCHER names."""
    return LAUNCHERS[os.environ.get("E2E_LAUNCHER", "linux")]
