// The operating-system services the toolkit and the programs stand on: window, message boxes,
// display mode, event queue, key and cursor polling, time, image store and the end sequence.
// Three backends: sdl_x11/ (SDL2, and Xlib where SDL does not do enough), win32/ (Win32, WGL and
// GDI) and web/ (a browser page, through emscripten's HTML5 API and WebGL 2). Only this folder
// includes SDL2, Xlib, windows.h or emscripten's headers; everything above it sees the plain
// procedures below. Web: the canvas is the window, message boxes are page dialogs, and every call
// that waits (a sleep, a swap, a box) hands control to the browser until it returns; the program's
// end ends the page's run.
#pragma once

#include <cstdint>
#include <string>

#include "formats/pixel.h"

// Opaque handles. On SDL the window and the device are the same SDL_Window (buffer swaps go
// through it); the render context is the SDL_GLContext. On Windows: HWND, HDC and HGLRC.
using WindowHandle = void*;
using DeviceHandle = void*;
using RenderHandle = void*;

// ---------------------------------------------------------------------------------------------
// Start-up and end

// Called first by each program: remembers the program parameters and resets every service.
void PlatformInit(int argc, char** argv);

// The first program parameter (argv[1]), or "" when there is none. Windows: the token after the
// program's path in GetCommandLineA, cut by platform/command_line_tokens.h (quotes, no escapes).
const char* FirstProgramParameter();

// The parameters after the program's path, as FirstProgramParameter cuts them: how many there are,
// and the one at index 0 .. count - 1 ("" for any other index).
int ProgramParameterCount();
const char* ProgramParameter(int index);

// The program's name as messages on standard error begin with it: argv[0] without its folder.
const char* ProgramName();

// The folder the program's own file lies in, without a trailing separator; "" when the system does
// not tell. Windows: from GetModuleFileNameA.
const char* ProgramFolder();

// True when standard error goes to a terminal (a console on Windows), where a person reads the
// one-line messages; false when it goes to a file, a pipe or nowhere (started from a desktop menu).
bool StandardErrorIsTerminal();

// True when standard error leads where a person reads or a program keeps what is written: a
// terminal (a console on Windows), a pipe or a file. False when it leads nowhere: nothing is open
// there (a Windows program started from Explorer or by a shortcut, which has no console), the null
// device, or a socket (the journal a desktop menu's programs write into, where nobody looks).
// Web: true, the page lists every line.
bool StandardErrorIsKept();

// What the person is told of a fault they must see: text (one line, or a few separated by '\n')
// on standard error, each line after the program's name ("voxelscape: ..."); where standard error
// is not kept (StandardErrorIsKept), the text also in a box captioned with the program's name,
// which returns once it is confirmed.
void TellPerson(const std::string& text);

// How a person runs the companion tool installed as name ("gorsk-mapcheck") from a command line,
// for a message to quote; "" when this system has none to offer. Linux: the name, which the
// package puts on the PATH. Windows: the tool's file beside the program, in full, quoted where it
// holds a space ("C:\gorsk\gorsk-mapcheck.exe", as the zip has it), or "" when it is not there.
// Web: "" (a page has no command line).
std::string CompanionToolCommand(const char* name);

// Releases, in this order, open files, loaded libraries, windows (the toolkit window is
// destroyed) and images. Returns to its caller; the process keeps running.
void RunEndSequence();

// The end sequence, then the program's memory, then the process ends with exit code 0
// (ExitProcess(0) on Windows).
[[noreturn]] void EndProcess();

// EndProcess with another exit code: for a program that found, with its window open, that it
// cannot do its job (and has said why).
[[noreturn]] void EndProcessWithCode(int exitCode);

// For a program that cannot do its job on this display (no window, no OpenGL context): one line
// told to the person (TellPerson) naming the program, what failed, the display and the system's
// reason; the end sequence; then the process ends with exit code 1.
[[noreturn]] void EndWithDisplayFailure(const char* what);

// ---------------------------------------------------------------------------------------------
// Message boxes (modal, no owner window) and files handed to the user

// Shows a box with one OK button; returns once the user confirms or dismisses it.
void ShowMessage(const char* text, const char* caption);

// Asks a Yes/No question; true only for Yes (Return answers Yes, Escape answers No).
// A box that cannot be shown counts as No. Windows: an Escape that answers No is also seen by the
// first PollEscapeKey (GetAsyncKeyState's "pressed since" bit), which ends the program; N answers No.
bool AskYesNo(const char* text, const char* caption);

// Called once a file the program wrote for the user (a screenshot, a recorded flight) is complete
// and closed. On a desktop it stays where it was written and nothing happens; in a browser, whose
// files live only in the page, the page offers it as a download.
void OfferWrittenFile(const char* path);

// True where the files a program writes for the user reach them only as downloads (a browser): its
// messages then name the download, not the path it was written to. False on a desktop.
bool WrittenFilesAreDownloads();

// Called when a program starts flying the maps of these two files (at its start, or a drop or a
// fresh reading it took). A desktop does nothing; in a browser the page names them beside the
// canvas and starts its next run over them.
void NoticeMapsFlown(const char* heightPath, const char* colorPath);

// The program's own words as its window is to show them to the person. A desktop: as they are.
// A browser: as the page's message list has them, every file the page wrote for the program (the
// maps chosen there, a download) named as it was chosen or downloaded, not by its path in the
// page's own folders (Module.gorskPage.words).
std::string WordsForWindow(const std::string& text);

// How a message about a map of the folder a program read its maps from names that folder and
// what it advises. Desktop: "in FOLDER", and to run the map checker (the companion tool named
// checker) on it where the person has it (CompanionToolCommand), else nothing. Browser: the page
// wrote the maps chosen on it into a folder of its own, which means nothing to the person: the
// maps are named as chosen on the page, and the advice is to choose Windows bitmaps there.
struct MapsFolderWords {
    std::string where;  // "in /home/me/maps"
    std::string advice; // "run 'gorsk-mapcheck /home/me/maps' to check the maps", or ""
};
MapsFolderWords WordsForMapsFolder(const std::string& folder, const char* checker);

// ---------------------------------------------------------------------------------------------
// Display mode and window

// True when the primary display lists the mode width x height at bitsPerPixel (bytes per pixel
// = bitsPerPixel / 8) exactly; the next full-screen window then runs in it. No window exists.
// False otherwise, and DisplayModeRefusal says why. Prints nothing.
// Windows: ChangeDisplaySettingsA(CDS_FULLSCREEN) switches the display at once, for the run.
// Web: asks the browser for full screen on the canvas (right after the click that answered the
// question, as browsers require), which shows the canvas scaled over the screen; a refusal is false.
bool SetDisplayMode(int width, int height, int bitsPerPixel);

// Why the last SetDisplayMode refused, in one line without the program's name: the mode looked
// for and the modes the display has. "" before any refusal.
const char* DisplayModeRefusal();

// Creates and shows the toolkit's only window. Windowed: a title bar, no close box, not
// resizable, client width x height (each outer dimension cut to the screen), centred on the
// primary display. Full screen: frameless, at (0, 0), in the mode SetDisplayMode chose.
// Windows: the outer size is AdjustWindowRect's for WS_CAPTION, so the frame is known beforehand.
// Returns null when no window could be made.
WindowHandle CreateToolkitWindow(const char* title, int width, int height, bool fullScreen);

// The handle buffer swaps go through for this window.
DeviceHandle WindowDevice(WindowHandle window);

// Creates a double-buffered compatibility OpenGL context (8-bit red, green and blue, no alpha,
// 16-bit depth) on the device and makes it current on this thread. Null when it fails.
RenderHandle CreateRenderContext(DeviceHandle device);

// Presents the back buffer of the device. Failures are ignored. In a browser a page that holds its
// run at a frame (?hold=N) keeps that frame on show: the swap returns once Escape is pressed.
void SwapDeviceBuffers(DeviceHandle device);

// Frames in memory shown on the window without OpenGL: where this is cheaper than OpenGL's
// texture upload, quad and buffer swap (measured on each backend), the toolkit hands a frame it has
// in memory straight to the window. SDL: the window's surface (X shared memory; SDL's own
// rendering of it is turned off). Windows: StretchDIBits on the window's device context. Web:
// putImageData on a 2D canvas laid over the canvas (whose WebGL context a 2D context cannot
// share), hidden again by the next buffer swap; none while the canvas is in the browser's full
// screen, where only the canvas shows.

// True when PresentPixels shows frames on this backend.
bool PresentsPixels();

// Shows width x height words 0xAABBGGRR (red in the lowest byte), rows from the top, on the
// window's client area from its top-left corner (whatever lies outside the client area is left
// out); it stays until the next frame is presented either way. Presenting it is a buffer swap's
// end of a frame (web: counted, the next animation frame waited for, a held frame held). False,
// nothing shown, without the window or where PresentsPixels is false.
bool PresentPixels(WindowHandle window, const uint32_t* pixels, int width, int height);

// Brings the window to the front and gives it the keyboard focus, as far as the desktop allows.
void RaiseAndFocus(WindowHandle window);

// Client-area position of the cursor and the client size of the window; false when the window
// does not exist or the pointer cannot be read. In a browser a page may pin the cursor's row
// (?horizon=ROW), which is then read in column 0 whatever the pointer does.
bool CursorClientPosition(WindowHandle window, int* x, int* y);
void WindowClientSize(WindowHandle window, int* width, int* height);

// ---------------------------------------------------------------------------------------------
// Event queue

// Codes of recorded window events; 0 is reserved for "nothing pending".
enum WindowEventCode : int32_t {
    kWindowEventNone = 0,
    kWindowEventClose = 1,
    kWindowEventMove = 2,
    kWindowEventSize = 3,
    kWindowEventMinimise = 4,
    kWindowEventMaximise = 5,
    kWindowEventRestore = 6,
    kWindowEventActivate = 7,
    kWindowEventRepaint = 8,
};

// Hands out the oldest recorded window event; false when none is recorded.
bool TakeRecordedEvent(int32_t* code);

// Takes at most one message from the queue without waiting and handles it (window messages are
// recorded, a close request is recorded and ignored). Returns the message's number, 0 if none.
// Only window messages and quit enter the queue: pointer motion, keys and text never pile up
// there, and each call does a bounded amount of work however much input the desktop sends.
// The recorded list holds at most 10,000 events; while it is full, newer ones are dropped.
// Windows: mouse moves and characters enter the thread's queue as WM_MOUSEMOVE and WM_CHAR (merged
// by Windows itself, one call each), and the system bounds that queue at 10,000 messages.
int32_t DispatchOneMessage();

// ---------------------------------------------------------------------------------------------
// Keys, time

// Non-zero when Escape is down now or was pressed since the previous call (the flag is cleared
// by each call). Works whether or not the window has the keyboard focus (Windows: as far as
// GetAsyncKeyState sees the keyboard; web: anywhere on the page while it has the keyboard).
int32_t PollEscapeKey();

// Sleeps the calling thread for at least the given number of milliseconds. Web: the browser runs
// meanwhile (the page's events come in then).
void SleepMilliseconds(int milliseconds);

// Seconds on a steady clock since its first call in this process (which returns 0 or a little
// more); for frame timing. Windows: QueryPerformanceCounter.
double SecondsNow();

// How many processors this process may run threads on, at least 1. Web: 1 (a page's program makes
// no threads).
int ProcessorCount();

// True where the program may start threads of its own (std::thread) beside the one that draws:
// on the desktop. Web: false (a page's program runs on the browser's one thread).
bool ThreadsAvailable();

// ---------------------------------------------------------------------------------------------
// Image store: decoded pictures in numbered slots, read one slot at a time.

// The slot the map pictures pass through, and the toolkit's work image.
constexpr int kMapSlot = 0;
constexpr int kWorkImageSlot = 1000;

// Only this many columns and rows from the top-left of a picture are ever decoded and kept.
constexpr int kMaxStoredSide = 513;
// Windows: the most pixels a picture may declare and still be handed to GDI, which holds a picture
// whole: 16 times the map's side each way (8208 x 8208), about 256 MiB at 32 bits per pixel.
constexpr int64_t kMaxLoadedPixels = int64_t{16 * kMaxStoredSide} * int64_t{16 * kMaxStoredSide};

// Empties the slot, then loads the Windows bitmap at path into it (every variant Windows loads:
// core, info, V4 and V5 headers; 1 to 32 bits per pixel, RLE4, RLE8 and bit fields; see
// formats/bmp_decode.h for the conventions). A file that is missing, is not a regular file, does
// not begin with "BM", is truncated or malformed leaves the slot empty; LastPictureLoad
// (platform/picture_load_report.h) says why. A relative path counts from the current folder.
// Never reads or keeps more than the top-left kMaxStoredSide x kMaxStoredSide pixels need.
// Windows: LoadImageA loads the file by its full path and keeps the whole picture, accepting
// what GDI accepts (some truncated and odd files included); a picture of more than
// kMaxLoadedPixels pixels is refused before it reaches LoadImageA.
void LoadPicture(int slot, const char* path);

// Empties the slot, then puts a black picture of the given size in it. False when the size is
// not positive or larger than kMaxStoredSide (the slot stays empty). Windows: a bitmap compatible
// with the display (CreateDCA("DISPLAY"), CreateCompatibleBitmap), filled with BLACK_BRUSH.
bool CreateBlackPicture(int slot, int width, int height);

// Width and height of the picture in the slot as the file declares them (they may exceed
// kMaxStoredSide); 0 and 0 for an empty slot.
void PictureSize(int slot, int* width, int* height);

// Empties one slot / every slot. An access open on an emptied slot becomes an empty access.
void FreePicture(int slot);
void FreeAllPictures();

// Pixel access: Begin ends any access still open and opens the slot (an empty slot gives an
// empty access); ReadPixel returns the pixel at column x, row y (top-left is (0, 0)), or
// kInvalidPixel outside the picture, outside its kept top-left kMaxStoredSide x kMaxStoredSide
// corner, or in an empty access; End closes the access. ReadPixel is a plain memory read
// (Windows: GetPixel through a memory device context).
void BeginPixelAccess(int slot);
PixelColor ReadPixel(int x, int y);
void EndPixelAccess();

// ---------------------------------------------------------------------------------------------
// Interactive input, for a program flown by hand (flyscape). voxelscape and paintscape never call
// these, so what they see of the desktop stays as described above: no keys, pointer motion or
// text ever queue up for them.

// Keys, by where they are on an ordinary (US) keyboard whatever the layout in use, so W, A, S and D
// stay where they are on a French or German keyboard; letters and digits are numbered by the
// character the US layout gives them. Other keys give no events. (Xlib has a KeyCode type too: a
// file that includes Xlib cannot include this header.)
enum KeyCode : int32_t {
    kKeyNone = 0,
    kKeyA = 'A', // kKeyA + n is the n-th letter, 'A'..'Z'
    kKey0 = '0', // kKey0 + n is the digit n, '0'..'9'
    kKeyEscape = 256,
    kKeyReturn,
    kKeyTab,
    kKeySpace,
    kKeyBackspace,
    kKeyUp,
    kKeyDown,
    kKeyLeft,
    kKeyRight,
    kKeyPageUp,
    kKeyPageDown,
    kKeyHome,
    kKeyEnd,
    kKeyPlus,  // '+' or '=' on the main keyboard, '+' on the keypad
    kKeyMinus, // '-' on either
    kKeyShift,
    kKeyControl,
    kKeyAlt,
    kKeyF1, // kKeyF1 + n - 1 is Fn, F1..F12
    kKeyCount = kKeyF1 + 12,
};

// Pointer buttons.
enum PointerButton : int32_t {
    kButtonLeft = 1,
    kButtonMiddle = 2,
    kButtonRight = 3,
};

// What happened, oldest first.
enum InputEventKind : int32_t {
    kInputNone = 0,
    kInputKeyDown,     // key (repeat set for the system's auto-repeat)
    kInputKeyUp,       // key
    kInputPointerMove, // x, y: where the pointer is now; dx, dy: how far it moved
    kInputButtonDown,  // button at x, y
    kInputButtonUp,    // button at x, y
    kInputWheel,       // wheel: steps, positive away from the user (fractions from fine wheels)
    kInputResize,      // x, y: the client area's new width and height, when they changed
    kInputDrop,        // path: one dropped file or folder; several dropped together come one after another
    kInputDropEnd,     // the end of one drop of one or more paths
};

// One input event; fields not named for its kind are zero.
struct InputEvent {
    InputEventKind kind = kInputNone;
    int32_t key = kKeyNone; // a KeyCode
    bool repeat = false;
    int32_t button = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    float wheel = 0.0f;
    const char* path = ""; // kInputDrop: valid until the next TakeInputEvent; in the encoding
                           // LoadPicture takes (UTF-8 on Linux, the ANSI code page on Windows)
};

// The most input events kept; while full, newer ones are dropped (pointer moves merge first: once
// 64 events wait, a move merges into a move at the queue's tail, adding up dx and dy). A dropped
// path longer than 4096 bytes is not kept.
constexpr int kMaxInputEvents = 4096;

// Starts delivering the events above for the toolkit window, which becomes resizable and gets the
// desktop's ordinary frame with a close box (a close request is still only recorded as
// kWindowEventClose), starts taking dropped files, and looks for game controllers. Called once,
// after the window exists; without a window it does nothing. Windows: Tab and Shift+Tab stop being
// accelerators and come as keys.
void StartInteractiveInput();

// Takes the oldest input event without waiting; false when none is pending (always before
// StartInteractiveInput). The first call, and the first after a call that returned false, pump the
// system's queue as DispatchOneMessage does, all of it (Windows: at most kMaxInputEvents messages);
// the calls in between only hand out what is queued. So a caller that takes events until false
// every frame need not pump otherwise, and its loop ends however fast input arrives. Window events
// are still recorded as before (TakeRecordedEvent).
bool TakeInputEvent(InputEvent* event);

// True while the key is held down, as far as the toolkit window has the keyboard focus: when the
// window loses it, every held key is released with a kInputKeyUp queued for it.
bool KeyHeld(int32_t key);

// A game controller's state; connected false (and all else zero) when none is there, the platform
// offers none, or StartInteractiveInput has not run. Sticks run -1..1 (x right, y down), triggers
// 0..1, each 0 inside its dead zone (7849 and 8689 of 32767 for the left and right stick, 30 of
// 255 for the triggers) and rising evenly to full scale beyond it. The first controller found is
// read. SDL: SDL_GameController. Windows: XInput, loaded when StartInteractiveInput runs.
struct ControllerState {
    bool connected = false;
    float leftX = 0.0f;
    float leftY = 0.0f;
    float rightX = 0.0f;
    float rightY = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
};
ControllerState ReadController();

// Full screen on the desktop's own mode (no display-mode change), or back to the window it was;
// after StartInteractiveInput the new size comes as kInputResize. A window opened full screen in a
// display mode of its own stays as it is. Windows: a frameless WS_POPUP window covering the
// monitor, then the saved style and rectangle again.
void SetDesktopFullScreen(bool fullScreen);
