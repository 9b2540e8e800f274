// Start-up and end of the platform layer on SDL2: the program parameters, starting SDL video
// with the hints this system relies on, what a display failure says, and the process exit.
#include <SDL2/SDL.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/program_parameters.h"
#include "platform/sdl_x11/sdl_internal.h"

namespace {

// Exit code of a run that found no display to open its window on, or could not use it.
constexpr int kNoDisplayExitCode = 1;

struct PlatformState {
    bool videoStarted = false;    // SDL video is up (StartVideo)
} platformState;

// Hints that must be in force before SDL video starts.
void SetVideoHints()
{
    // A close request is recorded and ignored: it must not turn into a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SIGINT and SIGTERM end the process as usual instead of becoming quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The full-screen window stays up when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A window's surface is the X server's shared memory, not a texture SDL draws through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The desktops SDL may use, in order of preference: an X server where DISPLAY names one, a
// Wayland compositor where WAYLAND_DISPLAY does. Empty when neither is set. SDL would otherwise
// fall back to drawing off screen, where nobody sees the window or can press Escape in it.
std::string ReachableDrivers()
{
    std::string drivers;
    const char* x11Display = SDL_getenv("DISPLAY");
    const char* waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    if (x11Display != nullptr && x11Display[0] != '\0') {
        drivers = "x11";
    }
    if (waylandDisplay != nullptr && waylandDisplay[0] != '\0') {
        drivers += drivers.empty() ? "wayland" : ",wayland";
    }
    return drivers;
}

// The one line a run without a display prints, then the process ends with code 1.
[[noreturn]] void ExitWithoutDisplay()
{
    std::fprintf(stderr, "%s: no display: set DISPLAY or run under an X server\n", ProgramName());
    std::exit(kNoDisplayExitCode);
}

// The one line a run prints whose display is named but does not answer (no X server there, or
// one that refuses this client), then the process ends with code 1.
[[noreturn]] void ExitDisplayUnreachable(const std::string& drivers)
{
    const char* x11Display = SDL_getenv("DISPLAY");
    const char* waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    std::string named;
    if (drivers.find("x11") != std::string::npos && x11Display != nullptr) {
        named = std::string("X display ") + x11Display + " named by DISPLAY";
    }
    if (drivers.find("wayland") != std::string::npos && waylandDisplay != nullptr) {
        named += (named.empty() ? "" : " or ") + std::string("Wayland display ") + waylandDisplay + " named by WAYLAND_DISPLAY";
    }
    // SDL's own words here ("x11 not available") say less than this line does.
    std::fprintf(stderr, "%s: cannot open the %s: nothing answers there, or it refuses this user\n",
                 ProgramName(), named.c_str());
    std::exit(kNoDisplayExitCode);
}

// The display the program talks to as the user named it (DISPLAY, WAYLAND_DISPLAY), or the name
// of SDL's video driver where no variable names one (an off-screen driver, say).
std::string DisplayName()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver != nullptr ? driver : "none";
    const char* variable = driverName == "x11" ? "DISPLAY" : driverName == "wayland" ? "WAYLAND_DISPLAY" : nullptr;
    const char* name = variable != nullptr ? SDL_getenv(variable) : nullptr;
    return (name != nullptr && name[0] != '\0') ? name : "(" + driverName + " video)";
}

} // namespace

// Remembers the parameters and the program name; empties the event list, the window and the images.
void PlatformInit(int argc, char** argv)
{
    RememberProgramArguments(argc, argv);
    ResetEvents();
    DestroyToolkitWindow();
    FreeAllPictures();
}

// SDL's base path, without its trailing separator; read once.
const char* ProgramFolder()
{
    static const std::string folder = [] {
        char* base = SDL_GetBasePath();
        std::string path = base != nullptr ? base : "";
        SDL_free(base);
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        return path;
    }();
    return folder.c_str();
}

// isatty on descriptor 2.
bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

// A terminal, a pipe or a regular file behind descriptor 2; not the null device, a socket, or
// nothing at all.
bool StandardErrorIsKept()
{
    struct stat target {};
    if (fstat(STDERR_FILENO, &target) != 0) {
        return false;
    }
    if (S_ISCHR(target.st_mode)) {
        return isatty(STDERR_FILENO) != 0;
    }
    return S_ISFIFO(target.st_mode) || S_ISREG(target.st_mode);
}

// The installed name: the package puts every tool on the PATH.
std::string CompanionToolCommand(const char* name)
{
    return name;
}

// SDL video is up after this returns; without a display the process has ended with code 1.
void StartVideo()
{
    if (platformState.videoStarted) {
        return;
    }
    SetVideoHints();
    // A driver named in SDL_VIDEODRIVER is the user's choice and is left to SDL.
    const char* chosenDriver = SDL_getenv("SDL_VIDEODRIVER");
    if (chosenDriver == nullptr || chosenDriver[0] == '\0') {
        const std::string drivers = ReachableDrivers();
        if (drivers.empty()) {
            ExitWithoutDisplay();
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // A driver the user chose that fails is reported in SDL's own words.
        if (chosenDriver != nullptr && chosenDriver[0] != '\0') {
            std::fprintf(stderr, "%s: cannot start the %s video driver (SDL_VIDEODRIVER): %s\n", ProgramName(),
                         chosenDriver, SDL_GetError());
            std::exit(kNoDisplayExitCode);
        }
        ExitDisplayUnreachable(ReachableDrivers());
    }
    platformState.videoStarted = true;
    StartEventFiltering();
}

// True while SDL video is up.
bool VideoStarted()
{
    return platformState.videoStarted;
}

// The display as the user named it, and SDL's reason.
std::string DisplayFailurePlace()
{
    const char* reason = SDL_GetError();
    return " on display " + DisplayName() + ": " +
           ((reason != nullptr && reason[0] != '\0') ? reason : "no reason given");
}

// exit, after the end sequence.
[[noreturn]] void ExitWithCode(int exitCode)
{
    // SDL_Quit is left out on purpose: closing SDL's X connection tears down Mesa's software
    // rasteriser while its context still lives (nothing deletes it), and that teardown can hang
    // for good. The X server frees what the process held when its connection drops, and the
    // desktop's display mode came back when the end sequence destroyed the window.
    std::exit(exitCode);
}

// One line on stderr, then the end, exit code 1.
[[noreturn]] void EndWithLostWindow()
{
    std::fprintf(stderr, "%s: the window was destroyed by another program on display %s\n", ProgramName(),
                 DisplayName().c_str());
    EndWithCode(kNoDisplayExitCode);
}

// The processors the process's affinity allows (what taskset or a container leaves it), else
// SDL's count of logical processors.
int ProcessorCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return CPU_COUNT(&allowed);
    }
    return SDL_GetCPUCount() > 0 ? SDL_GetCPUCount() : 1;
}

// A desktop process makes threads as it likes.
bool ThreadsAvailable()
{
    return true;
}

// One line on stderr, then _Exit(1): no handler may talk to the lost server again.
[[noreturn]] void EndWithLostConnection(const char* display)
{
    std::fprintf(stderr, "%s: lost the connection to display %s\n", ProgramName(), display);
    std::_Exit(kNoDisplayExitCode);
}
