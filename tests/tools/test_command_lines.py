"""The command lines of the programs and every tool: each is built under the command name it is
installed with (the tools' names start with gorsk-, so they cannot clash on a user's PATH); --help
and --version answer on standard output under that name, with exit code 0 and no display needed,
and no help names a tool by any other name; voxelscape and paintscape ignore every parameter after
the first; flyscape reads options anywhere and refuses, in one line and before it needs a display,
what it does not understand (status 2) and maps or a replay it cannot read (status 1), a pipe or a
device among them, without waiting on it, naming a folder that is not there, the map missing beside
the other (in the current folder too) and the system's reason for a file it may not read, and takes
a map file for its folder and colour.png for the colour map; gorsk-make-sample-maps makes its folder; gorsk-capture
takes the format from the output name, shows a lap's progress on a terminal only, ends as
flyscape does when flyscape's maps or flight cannot be read, and renders flyscape over PNG maps
without a word about bitmaps. Two texts beside them follow flyscape's help: scripts/run.sh knows
every option that takes a value, and flyscape's web page names every letter key.

The built files come from the environment (VOXELSCAPE, PAINTSCAPE, FLYSCAPE, MAPCHECK, CAPTURE,
BENCHMARK, MAKE_SAMPLE_MAPS) and the version from PROJECT_VERSION.
"""

import base64
import os
import pictures
import xdesk
import pty
import re
import shutil
import subprocess
import tempfile
import unittest

VERSION = os.environ.get("PROJECT_VERSION", "")
# Each built program or tool (by its build target's name) and the command it is installed as.
COMMANDS = {
    "voxelscape": "voxelscape",
    "paintscape": "paintscape",
    "flyscape": "flyscape",
    "mapcheck": "gorsk-mapcheck",
    "capture": "gorsk-capture",
    "benchmark": "gorsk-benchmark",
    "make_sample_maps": "gorsk-make-sample-maps",
}
# The elevation importer is built wherever GDAL is; the environment names it there.
if os.environ.get("IMPORT"):
    COMMANDS["import"] = "gorsk-import"
BINARIES = {name: os.environ.get(name.upper(), "") for name in COMMANDS}
# A tool named in a help text by a word that is no installed command: a target's short name standing
# alone as a command (not part of gorsk-NAME, a path or a file name such as benchmark.json).
BARE_TOOL_NAME = re.compile(r"(?<![\w/.-])(mapcheck|capture|benchmark|make_sample_maps)(?= |'|$)", re.MULTILINE)
# Generous bound for one run: a lap of a few frames rendered off screen on a busy machine.
RUN_SECONDS = 120
# Exit code of a command line a tool does not understand.
USAGE_EXIT = 2
# Root reads a file of mode 000 all the same; so root runs flyscape without the capabilities that
# let it read and search every file, and the file is refused it as it is any other user.
WITHOUT_READING_EVERY_FILE = ["setpriv", "--inh-caps", "-dac_override,-dac_read_search",
                              "--bounding-set", "-dac_override,-dac_read_search", "--"]
# The side of the PNG maps the tests write: the programs' map square.
PNG_SIDE = 513
# A PNG of 41 bytes whose pixel chunk claims 2 GiB.
PNG_CLAIMING_2_GIB = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAAAAACPAi4CgAAAAElEQVQ=")


def without_display():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


class CommandLineTest(unittest.TestCase):

    def setUp(self):
        missing = [name for name, path in BINARIES.items() if not path]
        if missing or not VERSION:
            self.fail("the environment must name every built program and PROJECT_VERSION: " + ", ".join(missing))
        self.folder = tempfile.mkdtemp(prefix="command-lines-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def run_tool(self, name, *arguments, cwd=None, runner=()):
        return subprocess.run(list(runner) + [BINARIES[name]] + list(arguments), cwd=cwd or self.folder,
                              env=without_display(), capture_output=True, text=True, timeout=RUN_SECONDS)

    def write_png(self, path, colour):
        """A square PNG map of one colour."""
        pictures.write_png(path, xdesk.Screenshot(PNG_SIDE, PNG_SIDE, [[colour] * PNG_SIDE] * PNG_SIDE))

    def test_help_and_version_on_standard_output_without_a_display(self):
        for name, command in COMMANDS.items():
            with self.subTest(name=name, built_as=BINARIES[name]):
                self.assertEqual(os.path.basename(BINARIES[name]), command)
            with self.subTest(name=name, option="--help"):
                done = self.run_tool(name, "--help")
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                self.assertRegex(done.stdout.splitlines()[0], r"^[Uu]sage: " + re.escape(command) + r"( |$)")
                self.assertIn("--version", done.stdout)
                self.assertEqual(BARE_TOOL_NAME.findall(done.stdout), [])
            with self.subTest(name=name, option="--version"):
                done = self.run_tool(name, "--version")
                self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "%s %s\n" % (command, VERSION), ""))
        # Nothing was written where they ran.
        self.assertEqual(os.listdir(self.folder), [])

    def test_programs_read_only_their_first_parameter(self):
        cases = [
            (["--help", "more"], 0, "Usage: "),
            (["--version", "--help"], 0, VERSION),
            (["-h"], 0, "Usage: "),
            (["-v", "--help"], 0, VERSION),
            # Past the first parameter --help is an ignored word: the program goes on to need a display.
            (["more", "--help"], 1, ""),
            (["info", "--version"], 1, ""),
        ]
        for name in ("voxelscape", "paintscape"):
            for arguments, code, shown in cases:
                with self.subTest(name=name, arguments=arguments):
                    done = self.run_tool(name, *arguments)
                    self.assertEqual(done.returncode, code, done.stderr)
                    self.assertIn(shown, done.stdout)
                    if code != 0:
                        self.assertEqual(done.stdout, "")
                        self.assertIn("no display", done.stderr)

    def unreadable_inputs(self):
        """In the folder: maps, a folder whose height map is a broken PNG, one whose height map is a
        pipe, a pipe as a flight file, a flight that climbs higher than any flight does, PNG maps
        with the colour map spelled colour.png, a PNG height map alone, and maps whose height map
        may not be read."""
        self.assertEqual(self.run_tool("make_sample_maps", "maps").returncode, 0)
        for name in ("colourful", "halfpng"):
            os.mkdir(os.path.join(self.folder, name))
            self.write_png(os.path.join(self.folder, name, "height.png"), (90, 90, 90))
        self.write_png(os.path.join(self.folder, "colourful", "colour.png"), (200, 60, 90))
        shutil.copytree(os.path.join(self.folder, "maps"), os.path.join(self.folder, "locked"))
        os.chmod(os.path.join(self.folder, "locked", "height.bmp"), 0)
        for name in ("broken", "piped"):
            os.mkdir(os.path.join(self.folder, name))
            shutil.copy(os.path.join(self.folder, "maps", "color.bmp"), os.path.join(self.folder, name))
        with open(os.path.join(self.folder, "broken", "height.png"), "wb") as out:
            out.write(PNG_CLAIMING_2_GIB)
        os.mkfifo(os.path.join(self.folder, "piped", "height.bmp"))
        os.mkfifo(os.path.join(self.folder, "pipe.path"))
        with open(os.path.join(self.folder, "high.path"), "w") as out:
            out.write("256 256 1e8 0.5 0 1000 voxel on wrap\n")
        return ["broken", "colourful", "halfpng", "high.path", "locked", "maps", "pipe.path", "piped"]

    def test_flyscape_refuses_in_one_line_before_it_needs_a_display(self):
        made = self.unreadable_inputs()
        cases = [
            # Help and version anywhere among the parameters.
            (["maps", "--help"], 0, "Usage: flyscape"),
            (["--classic", "-v"], 0, "flyscape " + VERSION),
            (["--bogus"], USAGE_EXIT, "flyscape: unknown option: --bogus; see --help"),
            (["maps", "--size"], USAGE_EXIT, "flyscape: --size needs a value; see --help"),
            (["--size", "0x480"], USAGE_EXIT, "flyscape: bad value for --size: 0x480"),
            (["--size", "640x"], USAGE_EXIT, "flyscape: bad value for --size: 640x"),
            (["--size", "0x0"], USAGE_EXIT, "flyscape: bad value for --size: 0x0 (WIDTHxHEIGHT, each side 1 to 8192"),
            (["one", "two", "three"], USAGE_EXIT, "not 3 names"),
            (["nowhere"], 1, "flyscape: no such folder: nowhere"),
            (["nowhere/height.png"], 1, "flyscape: no such file: nowhere/height.png"),
            (["halfpng"], 1, "flyscape: no color.bmp, colour.bmp, color.png or colour.png in halfpng beside height.png"),
            (["halfpng/height.png"], 1,
             "flyscape: no color.bmp, colour.bmp, color.png or colour.png in halfpng beside height.png"),
            # A map file stands for its folder's maps; colour.png is a colour map; the classic view
            # reads PNG maps too.
            (["maps/height.bmp"], 1, "no display"),
            (["colourful"], 1, "no display"),
            (["colourful/colour.png", "--classic"], 1, "no display"),
            (["maps", "--replay", "missing.path"], 1, "flyscape: missing.path: cannot be opened"),
            (["maps", "--replay", "pipe.path"], 1, "flyscape: pipe.path: is a named pipe, not a file"),
            (["maps", "--replay", "/dev/zero"], 1, "flyscape: /dev/zero: is a device, not a file"),
            (["maps", "--replay", "high.path"], 1, "flyscape: high.path:1: the altitude 1e8 is outside 0..10000"),
            (["broken"], 1, "flyscape: broken/height.png: not a readable PNG picture: a chunk claims 2147483648 bytes"),
            (["piped"], 1, "flyscape: piped/height.bmp: is a named pipe, not a file"),
            (["pipe.path", "maps/color.bmp"], 1, "flyscape: pipe.path: is a named pipe, not a file"),
            # --path is the replay's old name, which the capture tool took first.
            (["maps", "--path", "missing.path"], 1, "flyscape: missing.path"),
            (["--look", "oil"], USAGE_EXIT, "flyscape: bad value for --look: oil (voxel or watercolour)"),
            (["--visibility", "50"], USAGE_EXIT, "flyscape: bad value for --visibility: 50 (cells, 200 to 64000)"),
            # Everything understood and readable: the program goes on to need a display.
            (["maps", "--size", "320x200", "--classic"], 1, "no display"),
        ]
        for arguments, code, shown in cases:
            with self.subTest(arguments=arguments):
                done = self.run_tool("flyscape", *arguments)
                self.assertEqual(done.returncode, code, done.stderr)
                if code == 0:
                    self.assertIn(shown, done.stdout)
                    self.assertEqual(done.stderr, "")
                else:
                    self.assertEqual(done.stdout, "")
                    self.assertIn(shown, done.stderr)
                    self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        # The current folder with one map and not the other says which is missing, rather than fly
        # the sample maps.
        done = self.run_tool("flyscape", cwd=os.path.join(self.folder, "halfpng"))
        self.assertEqual((done.returncode, done.stdout), (1, ""))
        self.assertEqual(done.stderr, "flyscape: no color.bmp, colour.bmp, color.png or colour.png in %s beside "
                                      "height.png\n" % os.path.realpath(os.path.join(self.folder, "halfpng")))
        # A file it may not read gives the system's reason.
        runner = ()
        if os.geteuid() == 0:
            if shutil.which(WITHOUT_READING_EVERY_FILE[0]) is None:
                self.skipTest("root reads every file, and setpriv is not installed")
            runner = WITHOUT_READING_EVERY_FILE
        done = self.run_tool("flyscape", "locked", runner=runner)
        self.assertEqual((done.returncode, done.stderr), (1, "flyscape: locked/height.bmp: cannot be opened: "
                                                             "permission denied\n"))
        # Nothing was written where it ran: no screenshot, no recording.
        self.assertEqual(sorted(os.listdir(self.folder)), made)

    def test_capture_of_flyscape_ends_in_one_line_when_its_maps_or_flight_cannot_be_read(self):
        made = self.unreadable_inputs()
        cases = [
            (["broken", "x.png"], 1, "gorsk-capture: broken/height.png: not a readable PNG picture: a chunk claims"),
            (["piped", "x.png"], 1, "gorsk-capture: piped/height.bmp: is a named pipe, not a file"),
            (["maps", "x.png", "--path", "pipe.path"], USAGE_EXIT, "gorsk-capture: pipe.path: is a named pipe, not a file"),
            (["maps", "x.png", "--path", "high.path"], USAGE_EXIT, "gorsk-capture: high.path:1: the altitude 1e8 is outside"),
        ]
        for arguments, code, shown in cases:
            with self.subTest(arguments=arguments):
                done = self.run_tool("capture", "flyscape", *arguments)
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn(shown, done.stderr)
        # PNG maps are flyscape's own: rendered without a word about height.bmp or color.bmp.
        for look in ("voxel", "watercolour"):
            with self.subTest(maps="colourful", look=look):
                done = self.run_tool("capture", "flyscape", "colourful", os.path.join("colourful", "still.png"),
                                     "--look", look)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertEqual(sorted(os.listdir(self.folder)), made)

    def test_run_script_takes_every_value_of_flyscapes_options_for_a_value(self):
        """scripts/run.sh gives flyscape the sample maps unless the command line names maps: a word
        that follows an option taking a value is that value, so every such option of flyscape's help
        is one the script knows (else `run.sh flyscape --exaggeration 3` flies the folder 3)."""
        help_text = self.run_tool("flyscape", "--help").stdout
        takes_value = set(re.findall(r"^  (--[a-z]+) [A-Za-z]", help_text, re.MULTILINE))
        self.assertGreaterEqual(takes_value, {"--size", "--replay", "--exaggeration"})
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "run.sh")) as script:
            known = re.search(r"^\s*(--[a-z|-]+)\) option_value=true", script.read(), re.MULTILINE)
        self.assertIsNotNone(known, "run.sh lists the options that take a value")
        self.assertEqual(takes_value - set(known.group(1).split("|")), set())

    def test_flyscapes_page_names_every_letter_key_of_its_help(self):
        """The table of keys on flyscape's web page (site/pages/flyscape.html) names every letter key
        flyscape's help names, so a key added to the program is not missing from its page."""
        letter_key = re.compile(r"(?<![\w'])[A-Z](?![\w'])")
        help_text = self.run_tool("flyscape", "--help").stdout
        help_keys = set(letter_key.findall(help_text[help_text.index("\nKeys"):]))
        self.assertGreaterEqual(help_keys, {"W", "G", "Z", "X", "P", "H"})
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "site", "pages",
                               "flyscape.html")) as page:
            page_keys = set(letter_key.findall(" ".join(re.findall(r"<tr><td>(.*?)</td>", page.read()))))
        self.assertEqual(help_keys - page_keys, set())

    def test_make_sample_maps_makes_its_folder_and_no_folder_named_after_an_option(self):
        done = self.run_tool("make_sample_maps", "new/deeper")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertEqual(sorted(os.listdir(os.path.join(self.folder, "new", "deeper"))), ["color.bmp", "height.bmp"])
        for arguments in (["--help"], ["--bogus"], ["one", "two"]):
            with self.subTest(arguments=arguments):
                self.run_tool("make_sample_maps", *arguments)
                self.assertEqual(os.listdir(self.folder), ["new"])
        self.assertEqual(self.run_tool("make_sample_maps", "--bogus").returncode, USAGE_EXIT)
        self.assertEqual(self.run_tool("make_sample_maps", "one", "two").returncode, USAGE_EXIT)

    def test_sample_maps_tile(self):
        """Repeated side by side, the sample maps meet without a seam: across either edge the height
        steps no more than it steps between neighbours inside the maps, and the colours likewise."""
        self.assertEqual(self.run_tool("make_sample_maps", "maps").returncode, 0)
        for name in ("height.bmp", "color.bmp"):
            with open(os.path.join(self.folder, "maps", name), "rb") as file:
                data = file.read()
            offset = int.from_bytes(data[10:14], "little")
            side = int.from_bytes(data[18:22], "little")
            row_bytes = (side * 3 + 3) & ~3

            def pixel(x, y):
                at = offset + (side - 1 - y) * row_bytes + x * 3
                return data[at:at + 3]

            def step(a, b):
                return max(abs(p - q) for p, q in zip(a, b))

            inside = max(max(step(pixel(x, y), pixel(x + 1, y)), step(pixel(y, x), pixel(y, x + 1)))
                         for y in range(0, side, 8) for x in range(side - 1))
            across = max(max(step(pixel(side - 1, i), pixel(0, i)), step(pixel(i, side - 1), pixel(i, 0)))
                         for i in range(side))
            with self.subTest(name=name):
                self.assertLessEqual(across, inside)

    def test_capture_takes_the_format_from_the_output_name(self):
        self.assertEqual(self.run_tool("make_sample_maps", "maps").returncode, 0)
        cases = [
            (["x.webp"], "add --lap"),
            (["x.png", "--lap"], "name the output *.webp"),
            (["x.jpg"], "name the output *.png"),
            (["x", "--lap"], "name the output *.webp"),
        ]
        for arguments, phrase in cases:
            with self.subTest(arguments=arguments):
                done = self.run_tool("capture", "voxelscape", "maps", *arguments)
                self.assertEqual(done.returncode, USAGE_EXIT)
                self.assertIn(phrase, done.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), ["maps"])
        # Any letter case of the right ending is accepted.
        done = self.run_tool("capture", "voxelscape", "maps", "still.PNG", "--frame", "2")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        with open(os.path.join(self.folder, "still.PNG"), "rb") as still:
            self.assertEqual(still.read(8), b"\x89PNG\r\n\x1a\n")

    def test_capture_lap_shows_progress_on_a_terminal_only(self):
        self.assertEqual(self.run_tool("make_sample_maps", "maps").returncode, 0)
        lap = ["voxelscape", "maps", "lap.webp", "--lap", "--first", "1", "--last", "7", "--step", "2"]
        quiet = self.run_tool("capture", *lap)
        self.assertEqual((quiet.returncode, quiet.stderr), (0, ""))

        controller, terminal = pty.openpty()
        with open(os.devnull, "wb") as nowhere:
            process = subprocess.Popen([BINARIES["capture"]] + lap, cwd=self.folder, env=without_display(),
                                       stdout=nowhere, stderr=terminal)
        os.close(terminal)
        shown = b""
        while True:
            try:
                chunk = os.read(controller, 4096)
            except OSError:  # the terminal's other end closed: the tool has ended
                break
            if not chunk:
                break
            shown += chunk
        os.close(controller)
        self.assertEqual(process.wait(timeout=RUN_SECONDS), 0)
        text = shown.decode(errors="replace")
        for done in range(1, 5):
            self.assertRegex(text, r"frame %d of 4, about \d+ s left" % done)
        self.assertTrue(text.rstrip(" ").endswith("\n"), repr(text))

    @unittest.skipUnless("import" in COMMANDS, "gorsk-import is built only where GDAL is")
    def test_import_refuses_in_one_line_and_says_in_one_line_what_it_wrote(self):
        with open(os.path.join(self.folder, "hill.asc"), "w") as grid:
            grid.write("ncols 64\nnrows 64\nxllcorner 0\nyllcorner 0\ncellsize 10\n")
            for row in range(64):
                grid.write(" ".join(str(row + column) for column in range(64)) + "\n")
        cases = [
            (["hill.asc"], USAGE_EXIT, "an elevation file and a folder"),
            (["hill.asc", "out", "--size", "9000"], USAGE_EXIT, "--size wants a whole number from 64 to 8192"),
            (["hill.asc", "out", "--region", "1,2,3"], USAGE_EXIT, "--region wants X,Y,W,H"),
            (["hill.asc", "out", "--cell", "-1"], USAGE_EXIT, "--cell wants a length"),
            (["hill.asc", "out", "--wings"], USAGE_EXIT, "unknown option '--wings'"),
            (["nowhere.tif", "out"], 1, "nowhere.tif: there is no such elevation file"),
            (["hill.asc", "out", "--region", "10,0,64,64"], 1, "outside the file's 64 x 64 cells"),
        ]
        for arguments, status, said in cases:
            with self.subTest(arguments=arguments):
                done = self.run_tool("import", *arguments)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(said, done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.folder, "out")))
        done = self.run_tool("import", "hill.asc", "out")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "gorsk-import: wrote out: 64 x 64 cells of 10 m, heights 0 to 126 m in steps of 0.002 m\n")
        self.assertIn("note: the file names no coordinate system", done.stderr)
        self.assertEqual(sorted(os.listdir(os.path.join(self.folder, "out"))), ["color.png", "height.png", "proportions.txt"])


if __name__ == "__main__":
    unittest.main()
