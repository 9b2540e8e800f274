"""The programs as a person sees them, and one run of a program on a desktop: started through a
launcher in a temporary folder of its own (with or without maps), its standard output kept in a
file and its standard error read from a pipe, or from a terminal when a test asks for one.
"""

import atexit
import fcntl
import os
import pty
import shutil
import signal
import subprocess
import tempfile


class Program:
    """What a person sees of one program."""

    def __init__(self, name, title, width, height, mouse_steers, asks_full_screen=True):
        self.name = name
        self.title = title
        self.width = width
        self.height = height
        self.mouse_steers = mouse_steers  # the pointer's client row sets the horizon
        self.asks_full_screen = asks_full_screen  # the "Fullscreen?" question comes first


PROGRAMS = {program.name: program for program in (
    Program("voxelscape", "Voxel", 640, 480, mouse_steers=True),
    Program("paintscape", "Brindlemark 100% shaderfree 100% non 3d ^^", 800, 600, mouse_steers=False),
    Program("flyscape", "flyscape", 1024, 640, mouse_steers=False, asks_full_screen=False),
)}

# The sample maps, made once per process and launcher by the map generator: folder by launcher name.
_sample_maps = {}


def sample_maps(launcher, maps_tool, desktop):
    """A folder holding the sample maps, made by maps_tool through the launcher the first time and
    removed when the process ends."""
    if launcher.name not in _sample_maps:
        folder = tempfile.mkdtemp(prefix="e2e-maps-")
        atexit.register(shutil.rmtree, folder, True)
        subprocess.run(launcher.command(maps_tool, ["."]), cwd=folder, env=launcher.environment(desktop), check=True,
                       capture_output=True, timeout=launcher.wait_seconds)
        _sample_maps[launcher.name] = folder
    return _sample_maps[launcher.name]


class ProgramRun:
    """One run of a program on a desktop through a launcher, in a temporary folder holding a copy
    of the files in maps (none when maps is None), then changed by prepare(folder) if given. With
    terminal=True standard error is a terminal, otherwise a pipe. A runner (a command and its
    options) starts the launcher's command, e.g. with fewer privileges. from_desktop=True starts it
    as a desktop's menu or Explorer would: the executable and the files in beside (paths) copied
    into the folder and started there by the launcher's desktop command, standard error leading
    nowhere (only the launcher's own lines reach the pipe)."""

    def __init__(self, desktop, launcher, executable, program, arguments=(), maps=None, prepare=None,
                 terminal=False, runner=(), from_desktop=False, beside=()):
        self.desktop = desktop
        self.launcher = launcher
        self.executable = executable
        self.program = program
        self.timeout = launcher.wait_seconds
        self.folder = tempfile.mkdtemp(prefix="e2e-")
        if maps is not None:
            for name in os.listdir(maps):
                shutil.copy(os.path.join(maps, name), self.folder)
        if prepare is not None:
            prepare(self.folder)
        self.output_path = os.path.join(self.folder, "output.txt")
        self._errors = b""
        if terminal:
            self._errors_end, errors = pty.openpty()
        else:
            self._errors_end, errors = os.pipe()
        fcntl.fcntl(self._errors_end, fcntl.F_SETFL, fcntl.fcntl(self._errors_end, fcntl.F_GETFL) | os.O_NONBLOCK)
        command = launcher.command(executable, arguments)
        errors_to = errors
        if from_desktop:
            for path in [executable] + list(beside):
                shutil.copy(path, self.folder)
            self.executable = os.path.join(self.folder, os.path.basename(executable))
            command = launcher.desktop_command(self.executable, arguments)
            errors_to = errors if launcher.desktop_errors is None else launcher.desktop_errors
        try:
            with open(self.output_path, "wb") as output:
                self.process = subprocess.Popen(list(runner) + command, cwd=self.folder,
                                                env=launcher.environment(desktop), stdout=output, stderr=errors_to,
                                                start_new_session=True)
        finally:
            os.close(errors)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=None):
        """The exit code, or None when the process is still running after timeout seconds (by
        default the run's own bound)."""
        try:
            return self.process.wait(timeout=self.timeout if timeout is None else timeout)
        except subprocess.TimeoutExpired:
            return None

    def _all_errors(self):
        """Everything that reached standard error so far, the platform's own lines included."""
        while self._errors_end is not None:
            try:
                chunk = os.read(self._errors_end, 65536)
            except BlockingIOError:
                break
            except OSError:  # a terminal whose other side is closed
                chunk = b""
            if not chunk:
                break
            self._errors += chunk
        return self._errors.decode(errors="replace")

    def errors(self):
        """What the program wrote on standard error."""
        return self.launcher.program_errors(self._all_errors())

    def output(self):
        """Standard output, then standard error."""
        with open(self.output_path, "rb") as text:
            return text.read().decode(errors="replace") + self.errors()

    def box_shows(self, box, text):
        """True when the message box shows the text."""
        return self.launcher.box_shows(self.desktop, box, self._all_errors(), text)

    def boxes(self):
        return self.launcher.boxes(self.desktop, self.executable)

    def windows(self):
        return self.launcher.windows(self.desktop, self.executable)

    def picture(self, window):
        """A screenshot of the window's client area, or None."""
        return self.launcher.picture(self.desktop, window, self.program)

    def client_origin(self, window):
        return self.launcher.client_origin(window, self.program)

    def stop(self):
        """Ends the process (and anything it started in its session) and removes the folder."""
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
        if self._errors_end is not None:
            self._all_errors()
            os.close(self._errors_end)
            self._errors_end = None
        shutil.rmtree(self.folder, ignore_errors=True)
