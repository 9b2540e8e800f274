// The capture tool against the programs in a real window. Each program runs on the test's X server
// through the hold driver, which runs it as its own main does and holds still once the chosen frame
// is presented; the window's pixels, read from the X server, must equal the tool's off-screen PNG
// of that frame.
// Also: a lap written as an animated WebP holds exactly the stills, and bad command lines fail.
// gtest comes before Xlib, whose macros (None, Bool) would clash with gtest's own names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/demux.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/temp_dir.h"

namespace {

// How long a program may take to show its question, or to reach the chosen frame.
constexpr auto kStartDeadline = std::chrono::seconds(30);
constexpr auto kFrameDeadline = std::chrono::seconds(120);
// How long xdotool may take to focus the question and press a key, in seconds.
constexpr const char* kXdotoolLimit = "20";
// How often the test looks again while it waits.
constexpr auto kPollPause = std::chrono::milliseconds(20);
// What the hold driver prints once the frame is presented.
constexpr const char* kHeldLine = "held at frame ";
// Bytes per RGB pixel.
constexpr int kRgbBytes = 3;
// The columns the pointer is parked on: the middle of the screen, inside either window.
constexpr int kHalf = 2;

// A picture as RGB rows, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Runs a program with the given arguments, working directory and environment changes (a value of
// nullopt removes the variable) and returns its pid; the child ends with 127 if exec fails.
// A command without a slash is looked up on PATH. With output non-negative, the child's standard
// output goes to that descriptor.
pid_t Spawn(const std::vector<std::string>& command, const std::string& folder,
            const std::vector<std::pair<std::string, std::optional<std::string>>>& environment, int output = -1)
{
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    if (output >= 0 && dup2(output, STDOUT_FILENO) < 0) {
        _exit(127);
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        _exit(127);
    }
    for (const auto& [name, value] : environment) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::vector<char*> arguments;
    for (const std::string& part : command) {
        arguments.push_back(const_cast<char*>(part.c_str()));
    }
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
}

// Runs a command to its end and returns its exit code (-1 when it did not exit normally).
int RunToEnd(const std::vector<std::string>& command,
        const std::vector<std::pair<std::string, std::optional<std::string>>>& environment = {})
{
    const pid_t pid = Spawn(command, "", environment);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// The capture tool run with no display at all; quiet sends its messages nowhere.
int RunCapture(const std::vector<std::string>& arguments, bool quiet = false)
{
    std::vector<std::string> command = {CAPTURE_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (quiet) {
        command.insert(command.begin(), {"sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null"});
    }
    return RunToEnd(command, {{"DISPLAY", std::nullopt}});
}

// A PNG read through libpng's simplified reader as 8-bit RGB; empty when it cannot be read.
Picture ReadPng(const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return picture;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return picture;
    }
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    picture.rgb = std::move(rgb);
    return picture;
}

// "equal", or how many pixels differ and where the first one is.
std::string ComparePictures(const Picture& expected, const Picture& actual)
{
    if (expected.width != actual.width || expected.height != actual.height) {
        return "sizes differ: " + std::to_string(expected.width) + "x" + std::to_string(expected.height) + " and " +
               std::to_string(actual.width) + "x" + std::to_string(actual.height);
    }
    long differing = 0;
    std::string first;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(expected.width) +
                                    static_cast<std::size_t>(x)) *
                                   kRgbBytes;
            if (std::equal(expected.rgb.begin() + static_cast<std::ptrdiff_t>(at),
                           expected.rgb.begin() + static_cast<std::ptrdiff_t>(at + kRgbBytes),
                           actual.rgb.begin() + static_cast<std::ptrdiff_t>(at))) {
                continue;
            }
            if (differing++ == 0) {
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                        std::to_string(expected.rgb[at]) + "," + std::to_string(expected.rgb[at + 1]) + "," +
                        std::to_string(expected.rgb[at + 2]) + " against " + std::to_string(actual.rgb[at]) + "," +
                        std::to_string(actual.rgb[at + 1]) + "," + std::to_string(actual.rgb[at + 2]);
            }
        }
    }
    return differing == 0 ? "equal" : std::to_string(differing) + " pixels differ;" + first;
}

// The mapped top-level window with this name, of this size when width > 0; 0 when none.
Window FindTopWindow(Display* display, const std::string& name, int width, int height)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        XTextProperty title{};
        // The title may be stored as UTF-8, which XFetchName does not return; the bytes are compared.
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
            XGetWMName(display, children[i], &title) == 0 || title.value == nullptr) {
            continue;
        }
        const std::string text(reinterpret_cast<const char*>(title.value), title.nitems);
        const bool sizeFits = width <= 0 || (attributes.width == width && attributes.height == height);
        if (text == name && sizeFits) {
            found = children[i];
        }
        XFree(title.value);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The window's pixels as the X server holds them.
Picture GrabWindow(Display* display, Window window, int width, int height)
{
    Picture picture;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned int>(width),
                              static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return picture;
    }
    // Each channel's mask is shifted down to its lowest set bit; the channels are 8 bits wide.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        while (mask != 0 && (mask & 1UL) == 0) {
            mask >>= 1;
            pixel >>= 1;
        }
        return static_cast<uint8_t>(pixel & mask);
    };
    picture.width = width;
    picture.height = height;
    picture.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kRgbBytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.rgb.push_back(channel(pixel, image->red_mask));
            picture.rgb.push_back(channel(pixel, image->green_mask));
            picture.rgb.push_back(channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return picture;
}

// Stops and reaps a program the test started, whatever state it is in, and closes the end of
// the pipe its output comes through.
struct ProgramGuard {
    pid_t pid = -1;
    int output = -1;
    ~ProgramGuard()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (output >= 0) {
            close(output);
        }
    }
};

// True once the program's output holds the held line, within the deadline; false when the
// program ends or the deadline passes first.
bool WaitForHeldLine(int output, std::chrono::steady_clock::time_point deadline)
{
    std::string seen;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{output, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kPollPause).count())) <= 0) {
            continue;
        }
        char chunk[256];
        const ssize_t got = read(output, chunk, sizeof(chunk));
        if (got <= 0) {
            return false;
        }
        seen.append(chunk, static_cast<std::size_t>(got));
        if (seen.find(kHeldLine) != std::string::npos && seen.back() == '\n') {
            return true;
        }
    }
    return false;
}

// One program as a person runs it: started in the maps folder, "Fullscreen?" answered No with
// the Escape key, then left to fly until the chosen frame is on screen.
struct ProgramCase {
    const char* name;
    const char* title;
    int width;
    int height;
    int frame;
    int mouseRow; // the pointer is parked on this client row, -1 off the window
    bool mouseSteers; // the program reads the row (voxelscape's horizon): the tool is given --horizon
};

// Names the case in failure messages.
void PrintTo(const ProgramCase& c, std::ostream* out)
{
    *out << c.name << " frame " << c.frame << " mouse row " << c.mouseRow;
}

const ProgramCase kProgramCases[] = {
    {"voxelscape", "Voxel", 640, 480, 1, 30, true},
    {"voxelscape", "Voxel", 640, 480, 97, -1, true},
    {"paintscape", "Brindlemark 100% shaderfree 100% non 3d ^^", 800, 600, 1, -1, false},
    {"paintscape", "Brindlemark 100% shaderfree 100% non 3d ^^", 800, 600, 200, -1, false},
};

class CaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        maps = new TempDir();
        ASSERT_EQ(RunToEnd({SAMPLE_MAPS_TOOL, maps->path.string()}), 0);
    }
    static void TearDownTestSuite()
    {
        delete maps;
        maps = nullptr;
    }
    static TempDir* maps;
    TempDir output;
};
TempDir* CaptureTest::maps = nullptr;

class WindowMatch : public CaptureTest, public ::testing::WithParamInterface<ProgramCase> {};

// The window of the real program at frame n equals the tool's picture of frame n.
TEST_P(WindowMatch, ToolPictureEqualsTheProgramsWindow)
{
    const ProgramCase& c = GetParam();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server: run under tests/with_xvfb.sh";
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // The window opens centred on the screen; the pointer waits on the chosen row of it (or on
    // the screen's corner, off the window) before the first frame reads it.
    const int pointerX = c.mouseRow < 0 ? 0 : screenWidth / kHalf;
    const int pointerY = c.mouseRow < 0 ? 0 : (screenHeight - c.height) / kHalf + c.mouseRow;
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, pointerX, pointerY);
    XSync(display, False);

    ProgramGuard program;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    program.output = pipeEnds[0];
    program.pid = Spawn({HOLD_FRAME_DRIVER, c.name, std::to_string(c.frame)}, maps->path.string(), {}, pipeEnds[1]);
    close(pipeEnds[1]);
    ASSERT_GT(program.pid, 0);

    Window question = 0;
    for (auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
         question == 0 && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(kPollPause)) {
        question = FindTopWindow(display, c.title, 0, 0);
    }
    ASSERT_NE(question, 0u) << "the Fullscreen? question did not appear";
    // Escape answers No; the focus is given to the box first, as a click would.
    ASSERT_EQ(RunToEnd({"timeout", kXdotoolLimit, "xdotool", "windowfocus", "--sync", std::to_string(question), "key",
                        "Escape"}),
              0);

    ASSERT_TRUE(WaitForHeldLine(program.output, std::chrono::steady_clock::now() + kFrameDeadline))
        << "frame " << c.frame << " was not reached";

    const Window window = FindTopWindow(display, c.title, c.width, c.height);
    ASSERT_NE(window, 0u);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int clientX = 0;
    int clientY = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, window, &root, &child, &rootX, &rootY, &clientX, &clientY, &buttons);
    const bool inside = clientX >= 0 && clientY >= 0 && clientX < c.width && clientY < c.height;
    ASSERT_EQ(inside ? clientY : -1, c.mouseRow) << "the window did not open where the pointer was parked";
    const Picture shown = GrabWindow(display, window, c.width, c.height);
    XCloseDisplay(display);

    const std::string still = output.File("frame.png");
    std::vector<std::string> arguments = {c.name, maps->path.string(), still, "--frame", std::to_string(c.frame)};
    if (c.mouseSteers) {
        arguments.insert(arguments.end(), {"--horizon", std::to_string(c.mouseRow)});
    }
    ASSERT_EQ(RunCapture(arguments), 0);
    EXPECT_EQ(ComparePictures(ReadPng(still), shown), "equal");
}

INSTANTIATE_TEST_SUITE_P(Frames, WindowMatch, ::testing::ValuesIn(kProgramCases),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             return std::string(info.param.name) + "Frame" + std::to_string(info.param.frame);
                         });

// A lossless lap of frames 5, 7 and 9 holds three frames, 40 ms apart, each equal to the still.
TEST_F(CaptureTest, LapHoldsTheStillsInOrder)
{
    const std::string lap = output.File("lap.webp");
    ASSERT_EQ(RunCapture({"voxelscape", maps->path.string(), lap, "--lap", "--first", "5", "--last", "9", "--step",
                          "2", "--lossless"}),
              0);
    std::ifstream file(lap, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    WebPAnimDecoderOptions options;
    ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
    options.color_mode = MODE_RGBA;
    const WebPData data = {bytes.data(), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr);
    WebPAnimInfo info;
    ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
    EXPECT_EQ(info.canvas_width, 640u);
    EXPECT_EQ(info.canvas_height, 480u);
    EXPECT_EQ(info.frame_count, 3u);
    EXPECT_EQ(info.loop_count, 0u);

    const int frames[] = {5, 7, 9};
    for (int i = 0; i < 3 && WebPAnimDecoderHasMoreFrames(decoder); ++i) {
        uint8_t* rgba = nullptr;
        int timestamp = 0;
        ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &rgba, &timestamp));
        EXPECT_EQ(timestamp, 40 * (i + 1));
        Picture decoded{640, 480, {}};
        for (std::size_t p = 0; p < 640u * 480u; ++p) {
            decoded.rgb.insert(decoded.rgb.end(), rgba + p * 4, rgba + p * 4 + kRgbBytes);
        }
        const std::string still = output.File("still.png");
        ASSERT_EQ(RunCapture({"voxelscape", maps->path.string(), still, "--frame", std::to_string(frames[i])}), 0);
        EXPECT_EQ(ComparePictures(ReadPng(still), decoded), "equal") << "frame " << frames[i];
    }
    WebPAnimDecoderDelete(decoder);
}

// Command lines the tool refuses: usage errors exit 2, a missing maps folder exits 1; no file.
TEST_F(CaptureTest, RefusesBadCommandLinesWithoutWriting)
{
    struct RefusedRequest {
        std::vector<std::string> arguments; // the output file is appended
        int exitCode;
    };
    const std::string mapsFolder = maps->path.string();
    const RefusedRequest requests[] = {
        {{"skyscape", mapsFolder}, 2},
        {{"paintscape", mapsFolder, "--horizon", "40"}, 2},
        {{"voxelscape", mapsFolder, "--frame", "0"}, 2},
        {{"voxelscape", mapsFolder, "--frame", "12x"}, 2},
        {{"voxelscape", mapsFolder, "--horizon", "-2"}, 2},
        {{"voxelscape", mapsFolder, "--step", "2"}, 2},
        {{"voxelscape", mapsFolder, "--lap", "--first", "10", "--last", "5"}, 2},
        {{"voxelscape", mapsFolder, "--lap", "--lossless", "--quality", "50"}, 2},
        {{"voxelscape", mapsFolder, "--bogus", "1"}, 2},
        {{"voxelscape"}, 2},
        {{"voxelscape", output.File("no-such-folder")}, 1},
    };
    const std::string target = output.File("refused.png");
    for (const RefusedRequest& request : requests) {
        std::vector<std::string> arguments = request.arguments;
        arguments.insert(arguments.begin() + std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(arguments.size())),
                         target);
        EXPECT_EQ(RunCapture(arguments, true), request.exitCode) << arguments[0] << " " << arguments.back();
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

} // namespace
