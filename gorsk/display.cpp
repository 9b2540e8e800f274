// The toolkit's display layer: the credit message, the full-screen question, the window with
// its OpenGL context, the first black frame and the non-blocking event pump.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "gorsk/gorsk.h"

namespace {

// The credit message shown for the program parameter "info".
constexpr const char* kCreditText = "Gorsk by Morrow^quint";
constexpr const char* kCreditCaption = "GKrequest";
constexpr const char* kInfoParameter = "info";
constexpr const char* kFullscreenQuestion = "Fullscreen?";

// Depth range of the start-up projection: eye-space depths 0 to -100 are visible.
constexpr double kStartNear = 0.0;
constexpr double kStartFar = 100.0;

// Pause at the end of every frame, in milliseconds.
constexpr int kFramePauseMs = 1;

ScreenState screen;

// The refusal in one line on stderr; where nobody reads stderr (a program started from a desktop
// menu), in a message box captioned with the title too, so the program does not simply vanish.
void TellRefusedMode(const char* title)
{
    std::fprintf(stderr, "%s: %s\n", ProgramName(), DisplayModeRefusal());
    std::fflush(stderr);
    if (!StandardErrorIsTerminal()) {
        ShowMessage(DisplayModeRefusal(), title);
    }
}

} // namespace

// The one display record.
const ScreenState& Screen()
{
    return screen;
}

// Shows the credit box when the first program parameter is exactly "info"; nothing else.
void ToolkitInit()
{
    if (std::strcmp(FirstProgramParameter(), kInfoParameter) == 0) {
        ShowMessage(kCreditText, kCreditCaption);
    }
}

// Asks the question, then opens the chosen form (or ends the program on a refused mode).
void OpenScreen(int32_t width, int32_t height, int32_t depth, const char* title)
{
    screen.width = width;
    screen.height = height;
    const bool fullScreen = AskYesNo(kFullscreenQuestion, title);
    OpenScreenAs(width, height, depth, title, fullScreen);
}

// Opens the window in the given form with a current context and shows a black frame; a refused
// full-screen mode is told (a line, and a box where stderr has no terminal), then the end
// sequence runs and the process exits 0 without a window. A window or an OpenGL
// context that cannot be made ends the program with one line on stderr and exit code 1: without
// them nothing would be seen and Escape could not be noticed.
void OpenScreenAs(int32_t width, int32_t height, int32_t depth, const char* title, bool fullScreen)
{
    screen.width = width;
    screen.height = height;
    if (fullScreen && !SetDisplayMode(width, height, depth)) {
        TellRefusedMode(title);
        EndProcess();
    }
    screen.window = CreateToolkitWindow(title, width, height, fullScreen);
    if (screen.window == nullptr) {
        EndWithDisplayFailure("cannot create the window");
    }
    screen.deviceContext = WindowDevice(screen.window);
    screen.renderContext = CreateRenderContext(screen.deviceContext);
    if (screen.renderContext == nullptr) {
        EndWithDisplayFailure("cannot create the OpenGL context");
    }
    glEnable(GL_DEPTH_TEST);
    ResetProjection();
    // OpenGL's initial clear values (colour 0, 0, 0, 0; depth 1) give a black first frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapDeviceBuffers(screen.deviceContext);
    RaiseAndFocus(screen.window);
}

// Full-window viewport; one unit per pixel, origin top-left, y down.
void ResetProjection()
{
    FlushPoints();
    glViewport(0, 0, screen.width, screen.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, static_cast<double>(screen.width), static_cast<double>(screen.height), 0.0, kStartNear, kStartFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    NoticePointProjection(screen.width, screen.height);
}

// The new size, then the full-window viewport for it.
void SetScreenSize(int32_t width, int32_t height)
{
    FlushPoints();
    screen.width = width;
    screen.height = height;
    glViewport(0, 0, width, height);
}

// glViewport counts rows from the bottom of the window.
void SetViewportArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
    FlushPoints();
    glViewport(x, screen.height - y - height, width, height);
}

// One recorded event, else at most one message; never waits.
int32_t PollWindowEvent()
{
    int32_t code = kWindowEventNone;
    if (TakeRecordedEvent(&code)) {
        return code;
    }
    return DispatchOneMessage();
}

// Escape down now or pressed since the previous query.
int32_t EscapePressed()
{
    return PollEscapeKey();
}

// The cursor's client row, or kNoMouseRow outside the client area or without a window.
int32_t ReadMouseY()
{
    if (screen.window == nullptr) {
        return kNoMouseRow;
    }
    int x = -1;
    int y = -1;
    if (!CursorClientPosition(screen.window, &x, &y)) {
        return kNoMouseRow;
    }
    if (x >= 0 && y >= 0) {
        int clientWidth = 0;
        int clientHeight = 0;
        WindowClientSize(screen.window, &clientWidth, &clientHeight);
        if (x < clientWidth && y < clientHeight) {
            return y;
        }
    }
    return kNoMouseRow;
}

// Present, pump one event, pause.
void FinishFrame()
{
    FlipScreen();
    PollWindowEvent();
    SleepMilliseconds(kFramePauseMs);
}
