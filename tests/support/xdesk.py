"""A private X desktop for the tests that drive programs: an Xvfb server of a chosen size and what a
person would see and do there (top-level windows, message boxes, screenshots, keys, the pointer, a
window-manager close request), and a running process's resident memory.

Standard library only; the X tools used are Xvfb, xwininfo, xprop, xdotool and xwd.
"""

import ctypes
import ctypes.util
import os
import re
import struct
import subprocess
import time

# How long to wait for things that normally take well under a second (a server, a window).
STARTUP_SECONDS = 20.0
# How often conditions are polled while waiting.
POLL_SECONDS = 0.05
# How long a key pressed in a message box may take to close it before it is pressed again.
KEY_RETRY_SECONDS = 2.0


def wait_until(condition, timeout=STARTUP_SECONDS, interval=POLL_SECONDS):
    """Calls condition until it returns something true and returns that; None on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


class ListedWindow:
    """One window of the tree as xwininfo lists it: a child of the root window, or of a window
    manager's frame."""

    def __init__(self, window_id, name, window_class, x, y, width, height):
        self.window_id = window_id
        self.name = name
        self.window_class = window_class  # "" for a window without WM_CLASS (SDL's message boxes)
        self.x = x
        self.y = y
        self.width = width
        self.height = height

    def __repr__(self):
        return "ListedWindow(%s %r class=%r %dx%d+%d+%d)" % (
            self.window_id, self.name, self.window_class, self.width, self.height, self.x, self.y)


# A line of `xwininfo -root -tree`: id, name (or "(has no name)"), class, size, absolute origin.
_CHILD_LINE = re.compile(
    r'^\s*(0x[0-9a-fA-F]+) (?:"(.*)"|\(has no name\)): \((.*)\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$')


class Screenshot:
    """Pixels of one window as xwd wrote them; pixel(x, y) gives (red, green, blue)."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows  # list of rows, each a list of (red, green, blue)

    def pixel(self, x, y):
        return self.rows[y][x]

    def colours(self):
        """The set of distinct colours in the picture."""
        found = set()
        for row in self.rows:
            found.update(row)
        return found

    def count(self, colour):
        return sum(row.count(colour) for row in self.rows)

    def shows(self, colour, shape):
        """True when the pixels of colour, somewhere in the picture, form exactly the shape: rows of
        bytes, 1 where the colour must be and 0 where it must not."""
        if not shape or not shape[0]:
            return False
        marked = [bytes(1 if pixel == colour else 0 for pixel in row) for row in self.rows]
        for y in range(len(marked) - len(shape) + 1):
            x = marked[y].find(shape[0])
            while x >= 0:
                if all(marked[y + i][x:x + len(line)] == line for i, line in enumerate(shape)):
                    return True
                x = marked[y].find(shape[0], x + 1)
        return False

    def crop(self, x, y, width, height):
        """The part of the picture with its top-left corner at (x, y)."""
        return Screenshot(width, height, [row[x:x + width] for row in self.rows[y:y + height]])


def _mask_shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def parse_xwd(data):
    """Decodes a TrueColor XWD dump of 24 or 32 bits per pixel (what Xvfb at depth 24 gives)."""
    header = struct.unpack(">25I", data[:100])
    (header_size, _version, _pixmap_format, _depth, width, height, _xoffset, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual_class, red_mask, green_mask,
     blue_mask, _bits_per_rgb, _colormap_entries, colour_count) = header[:20]
    if bits_per_pixel not in (24, 32):
        raise ValueError("unsupported xwd pixel size %d" % bits_per_pixel)
    offset = header_size + 12 * colour_count
    bytes_per_pixel = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    shifts = (_mask_shift(red_mask), _mask_shift(green_mask), _mask_shift(blue_mask))
    standard = (bits_per_pixel == 32 and order == "little" and
                (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF))
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * bytes_per_pixel]
        if standard:
            # Blue, green, red, unused: one byte each.
            rows.append(list(zip(line[2::4], line[1::4], line[0::4])))
            continue
        row = []
        for x in range(width):
            value = int.from_bytes(line[x * bytes_per_pixel:(x + 1) * bytes_per_pixel], order)
            row.append(((value & red_mask) >> shifts[0], (value & green_mask) >> shifts[1],
                        (value & blue_mask) >> shifts[2]))
        rows.append(row)
    return Screenshot(width, height, rows)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    # Xlib's XEvent is 24 longs long.
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


# Xlib's event type number of a ClientMessage.
_CLIENT_MESSAGE = 33


class _XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


# XGetImage's ZPixmap format and a plane mask of every plane.
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


def _xlib():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    # Text drawn into a pixmap and read back.
    lib.XCreateFontSet.restype = ctypes.c_void_p
    lib.XCreateFontSet.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p)),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_char_p)]
    lib.XFreeFontSet.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    lib.XFreeStringList.argtypes = [ctypes.POINTER(ctypes.c_char_p)]
    lib.Xutf8TextExtents.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(_XRectangle),
                                     ctypes.POINTER(_XRectangle)]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XCreatePixmap.restype = ctypes.c_ulong
    lib.XCreatePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
    lib.XFreePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XCreateGC.restype = ctypes.c_void_p
    lib.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
    lib.XFreeGC.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    lib.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
    lib.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                   ctypes.c_uint, ctypes.c_uint]
    lib.Xutf8DrawString.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    lib.XGetImage.restype = ctypes.c_void_p
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XGetPixel.restype = ctypes.c_ulong
    lib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.XDestroyImage.argtypes = [ctypes.c_void_p]
    return lib


class Desktop:
    """An Xvfb server of the given size, used through the X command-line tools; glx=False leaves
    out the OpenGL extension, as a desktop without usable OpenGL would."""

    def __init__(self, width, height, depth=24, glx=True):
        self.width = width
        self.height = height
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx%d" % (width, height, depth),
             "-nolisten", "tcp", "-noreset", "+extension" if glx else "-extension", "GLX"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            # Xvfb writes the display number and a newline once it accepts clients.
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def start_window_manager(self, command):
        """Starts a window manager; True once it has announced itself on the root window."""
        self.window_manager = subprocess.Popen([command], env=self.environment(), stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, start_new_session=True)
        return bool(wait_until(lambda: "window id" in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")))

    def stop(self):
        manager = getattr(self, "window_manager", None)
        if manager is not None and manager.poll() is None:
            manager.kill()
            manager.wait()
        if self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()

    def environment(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def tool(self, *arguments):
        """Runs an X tool on this display and returns its standard output as text."""
        done = subprocess.run(list(arguments), env=self.environment(), capture_output=True, text=True,
                              timeout=STARTUP_SECONDS)
        return done.stdout

    def message_boxes(self):
        """SDL's message boxes: windows that carry a name but no WM_CLASS, at the top or one level
        down (inside a window manager's frame)."""
        return [w for w in self.windows() if w.name and not w.window_class]

    def windows(self):
        """Every window of the tree, children of frames included."""
        windows = []
        for line in self.tool("xwininfo", "-root", "-tree").splitlines():
            match = _CHILD_LINE.match(line)
            if match:
                window_id, name, window_class, width, height, x, y = match.groups()
                windows.append(ListedWindow(window_id, name or "", window_class.strip(), int(x), int(y),
                                         int(width), int(height)))
        return windows

    def program_windows(self, name):
        """Windows whose WM_CLASS names the program (inside a frame where a window manager runs)."""
        return [w for w in self.windows() if name in w.window_class]

    def viewable(self, window_id):
        """True once the window is mapped and all its ancestors are."""
        return "Map State: IsViewable" in self.tool("xwininfo", "-id", window_id)

    def property(self, window_id, name):
        """The value part of one property as xprop prints it, or "" when it is not set."""
        text = self.tool("xprop", "-id", window_id, name)
        return text.split("=", 1)[1].strip() if "=" in text else ""

    def screenshot(self, window_id):
        data = subprocess.run(["xwd", "-silent", "-id", window_id], env=self.environment(),
                              capture_output=True, timeout=STARTUP_SECONDS).stdout
        return parse_xwd(data) if len(data) > 100 else None

    def key(self, key_name, window_id=None):
        """Taps a key: into the focused window through XTEST, or sent to the given window."""
        if window_id is None:
            self.tool("xdotool", "key", key_name)
        else:
            self.tool("xdotool", "key", "--window", window_id, key_name)

    def focus(self, window_id):
        """Gives the window the keyboard focus, as a click into it would."""
        self.tool("xdotool", "windowfocus", "--sync", window_id)

    def move_pointer(self, x, y):
        self.tool("xdotool", "mousemove", str(x), str(y))

    def _with_connection(self, action):
        xlib = _xlib()
        connection = xlib.XOpenDisplay(self.display.encode())
        if not connection:
            raise RuntimeError("cannot open " + self.display)
        try:
            action(xlib, connection)
            xlib.XSync(connection, 0)
        finally:
            xlib.XCloseDisplay(connection)

    def text_shape(self, text, font_pattern):
        """One line of text as this server draws it in the first fonts matching font_pattern (a font
        set, as Xutf8DrawString uses it): rows of bytes over the ink's bounds, 1 where a pixel is
        drawn. None when no font matches."""
        shape = []

        def draw(xlib, connection):
            missing = ctypes.POINTER(ctypes.c_char_p)()
            missing_count = ctypes.c_int()
            default = ctypes.c_char_p()
            fonts = xlib.XCreateFontSet(connection, font_pattern.encode(), ctypes.byref(missing),
                                        ctypes.byref(missing_count), ctypes.byref(default))
            if missing:
                xlib.XFreeStringList(missing)
            if not fonts:
                return
            encoded = text.encode()
            ink = _XRectangle()
            logical = _XRectangle()
            xlib.Xutf8TextExtents(fonts, encoded, len(encoded), ctypes.byref(ink), ctypes.byref(logical))
            width, height = max(1, ink.width), max(1, ink.height)
            pixmap = xlib.XCreatePixmap(connection, xlib.XDefaultRootWindow(connection), width, height,
                                        xlib.XDefaultDepth(connection, 0))
            context = xlib.XCreateGC(connection, pixmap, 0, None)
            xlib.XSetForeground(connection, context, 0)
            xlib.XFillRectangle(connection, pixmap, context, 0, 0, width, height)
            xlib.XSetForeground(connection, context, 1)
            xlib.Xutf8DrawString(connection, pixmap, fonts, context, -ink.x, -ink.y, encoded, len(encoded))
            image = xlib.XGetImage(connection, pixmap, 0, 0, width, height, _ALL_PLANES, _Z_PIXMAP)
            shape.extend(bytes(1 if xlib.XGetPixel(image, x, y) else 0 for x in range(width)) for y in range(height))
            xlib.XDestroyImage(image)
            xlib.XFreeGC(connection, context)
            xlib.XFreePixmap(connection, pixmap)
            xlib.XFreeFontSet(connection, fonts)

        self._with_connection(draw)
        return shape or None

    def drop_keyboard_focus(self):
        """No window has the keyboard focus any more: key events reach no client at all."""
        # Focus window None, reverting to None, at CurrentTime.
        self._with_connection(lambda xlib, connection: xlib.XSetInputFocus(connection, 0, 0, 0))

    def request_close(self, window_id):
        """What a window manager's close button does: a WM_DELETE_WINDOW client message."""
        def send(xlib, connection):
            event = _XEvent()
            event.client.type = _CLIENT_MESSAGE
            event.client.window = int(window_id, 16)
            event.client.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
            event.client.format = 32
            event.client.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
            event.client.data[1] = 0  # CurrentTime
            if not xlib.XSendEvent(connection, int(window_id, 16), 0, 0, ctypes.byref(event)):
                raise RuntimeError("XSendEvent failed")

        self._with_connection(send)


def resident_kb(pid):
    """VmRSS of a running process in kB, or None once it has gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None
