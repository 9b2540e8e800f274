// Gorsk, the rendering toolkit both terrain programs link: start-up and the display, the event
// pump, projections and small immediate-mode drawing operations over OpenGL 1.1, and textures.
// Every operation runs on the one thread that called OpenScreen; none reports failures.
#pragma once

#include <cstdint>
#include <vector>

#include "gorsk/point_sink.h"
#include "gorsk/target.h"
#include "platform/platform.h"

// The toolkit's record of the open display; one per process, all zero until OpenScreen.
struct ScreenState {
    int32_t width = 0;                   // requested client width (OpenScreen, SetScreenSize)
    int32_t height = 0;                  // requested client height (OpenScreen, SetScreenSize)
    WindowHandle window = nullptr;       // the toolkit window (OpenScreen)
    DeviceHandle deviceContext = nullptr; // what FlipScreen swaps through (OpenScreen)
    RenderHandle renderContext = nullptr; // the current OpenGL context (OpenScreen)
};

// The one display record; written only by OpenScreen (and SetScreenSize, for a resized window).
const ScreenState& Screen();

// ---------------------------------------------------------------------------------------------
// Start-up and the display

// First toolkit call: shows "Gorsk by Morrow^quint" captioned "GKrequest" when the first program
// parameter is exactly "info". Makes no OpenGL call.
void ToolkitInit();

// Asks "Fullscreen?" captioned title, then opens the window in the chosen form with a current
// OpenGL context and presents a black frame. A refused full-screen mode ends the program here
// (its reason on stderr, also in a box captioned title when stderr is not a terminal; end
// sequence, exit code 0, no window).
void OpenScreen(int32_t width, int32_t height, int32_t depth, const char* title);

// OpenScreen without the question: fullScreen says which form to open. For tools and tests.
void OpenScreenAs(int32_t width, int32_t height, int32_t depth, const char* title, bool fullScreen);

// Full-window viewport and a one-unit-per-pixel projection with y down and depths 0..-100.
void ResetProjection();

// For a program whose window the user resizes: the client size the full-window viewport, the
// projections and CopyScreenToTexture use from now on (the display record's width and height).
void SetScreenSize(int32_t width, int32_t height);

// Drawing from now on goes to part of the window: the viewport becomes the width x height pixels
// whose top-left corner is (x, y) of the window (y counted down from the top), until the next call,
// SetScreenSize, ResetProjection or an operation that resets the full-window viewport.
void SetViewportArea(int32_t x, int32_t y, int32_t width, int32_t height);

// Hands out one recorded window event, or takes and handles at most one queued message; never
// waits. Returns the event code or message number, 0 when nothing was pending.
int32_t PollWindowEvent();

// ---------------------------------------------------------------------------------------------
// Projection and drawing operations: each issues exactly its fixed sequence of OpenGL calls.

// Projection width x height, origin top-left, y down, depths -2048..2048; depth test off;
// viewport unchanged.
void SetOrtho2D(int32_t width, int32_t height);
// The size of later points in pixels. An exact half is rounded up before it reaches OpenGL
// (3.5 draws 4 pixels wide on every driver); every other size goes to OpenGL as given.
void PointSize(float size);
// The size PointSize hands to OpenGL: an exact half rounded up, every other size as it is.
float PointSizeDrawn(float size);
// Clears colour and depth.
void ClearScreen();
// Copies the lower-left size x size pixels into texture level 0 (mode 0 RGB, 1 luminance, other
// modes copy nothing); always resets the full-window viewport and leaves the texture bound.
void CopyScreenToTexture(int32_t texture, int32_t size, int32_t mode);
// A textured quad centred on (x, y), turned by angle degrees (clockwise on screen), faded by
// alpha; leaves colour opaque white, texturing off, texture 0 bound and the modelview restored.
void DrawSprite(int32_t texture, float x, float y, float angle, float width, float height, float alpha);
// Later drawing adds source colour x source alpha.
void BlendAdditive();
// Blending off, depth mask on.
void BlendOff();
// glFlush, then the buffer swap on the window's device.
void FlipScreen();
// ClearColor, SetColor, Plot and FlushPoints are each target's own: gorsk/target.h.
// The toolkit's points as a renderer's sink (gorsk/point_sink.h): SetColor and Plot, called directly.
struct ToolkitPoints {
    void SetColor(float red, float green, float blue, float alpha) const { ::SetColor(red, green, blue, alpha); }
    void Plot(int32_t x, int32_t y) const { ::Plot(x, y); }
};

// ---------------------------------------------------------------------------------------------
// Textures

// The scan orders TextureFromImage visits the work image in, and how DrawSprite then shows it.
enum ScanOrder : int32_t {
    kScanColumnsUpRowsDown = 0,   // x 0..W-1, y 0..H-1: shown upright by DrawSprite
    kScanColumnsDownRowsDown = 1, // x W-1..0, y 0..H-1: mirrored left to right
    kScanColumnsUpRowsUp = 2,     // x 0..W-1, y H-1..0: upside down
    kScanColumnsDownRowsUp = 3,   // x W-1..0, y H-1..0: turned by 180 degrees
};

// TextureFromImage's filtering.
enum FilterMode : int32_t {
    kFilterNearest = 0,
    kFilterLinear = 1,
    kFilterMipmapped = 2, // linear, between linear mipmaps (GLU's, or the toolkit's own where GLU lacks them)
};

// CopyScreenToTexture's modes.
enum CopyMode : int32_t {
    kCopyRgb = 0,
    kCopyLuminance = 1,
};

// Turns image slot 1000 into an RGBA texture: pixels visited in scanOrder (0..3), a pixel equal
// to maskColor in all 32 bits gets alpha 0, filterMode 0 nearest / 1 linear / 2 linear with
// mipmaps, clampToEdge non-zero clamps both wraps. Returns the texture name, 0 for other filter
// modes. The new texture stays bound; 2D texturing is not enabled.
int32_t TextureFromImage(uint32_t maskColor, int32_t scanOrder, int32_t filterMode, int32_t clampToEdge);

// ---------------------------------------------------------------------------------------------
// Pictures made in memory: a frame drawn by the processor reaches the window with one upload and
// one textured quad, or (ShowPicture) the platform's own way. Pixels are words 0xAABBGGRR (bytes
// R, G, B, A), as OpenGL 1.1 takes them.

// A texture for pictures of up to width x height pixels: the next powers of two each way (OpenGL
// 1.1 has no others), RGBA, nearest filtering, clamped. Returns its name; the texture stays bound.
int32_t CreatePictureTexture(int32_t width, int32_t height);

// The texture's size as CreatePictureTexture made it, for a picture of width x height.
int32_t PictureTextureSide(int32_t side);

// Uploads a width x height picture into the texture's lower-left corner: rows from the bottom,
// rowLength words from one row's start to the next.
void UploadPicture(int32_t texture, const uint32_t* pixels, int32_t width, int32_t height, int32_t rowLength);

// Draws the lower-left width x height texels of a texture CreatePictureTexture made (any other
// texture counts as exactly the picture's size) over the rectangle from (x, y) to
// (x + w, y + h) of the current projection, the picture's bottom row at y + h (the 2D projection's
// y runs down). Transposed: the texture holds the picture's columns as its rows (a picture drawn
// column by column). Leaves texturing off and colour opaque white; alpha fades the picture.
void DrawPicture(int32_t texture, int32_t width, int32_t height, bool transposed, float x, float y, float w, float h,
                 float alpha);

// What CopyScreenToTexture does with the frame buffer's lower-left size x size pixels, done with a
// picture in memory instead (mode 0 RGB): level 0 of texture redefined from it, the texture left
// bound and the full-window viewport reset.
void CopyPictureToTexture(int32_t texture, const uint32_t* pixels, int32_t size, int32_t rowLength);

// How a picture in memory lies.
enum PictureLayout : int32_t {
    kPictureRows = 0,    // rows from the bottom, as OpenGL takes a picture
    kPictureColumns = 1, // columns from the left, one after another, each from its bottom pixel up
};

// The ways ShowPicture brings a picture to the window.
enum PictureRoute : int32_t {
    kRouteFastest = 0, // the window's frame in memory where the platform presents pixels, else the texture
    kRouteTexture = 1, // one texture upload and one quad (a frame of columns is transposed by the quad)
    kRouteMemory = 2,  // the window's frame in memory (the texture where the platform presents no pixels)
};

// The route later ShowPicture calls take; kRouteFastest until told. For measuring the routes.
void ChoosePictureRoute(int32_t route);

// Shows a width x height picture over the whole window (Screen().width x Screen().height), scaled
// to it by nearest pixel (window pixel i, counted from the left or the bottom, shows picture pixel
// floor((i + 0.5) x picture side / window side)); one to one where the sizes agree. Through the
// texture: a picture texture of the toolkit's own, the 2D projection of the picture's size and one
// quad. Into the window's frame in memory: the frame then stands for the window until FlipScreen
// presents it (through PresentPixels, in place of OpenGL's back buffer): DrawOverlayText and
// DrawPanel draw into it, in window pixels from the top-left, ReadBackRegion reads it, and no other
// drawing shows.
void ShowPicture(const uint32_t* pixels, int32_t width, int32_t height, int32_t layout);

// ShowPicture over part of the window: the areaWidth x areaHeight pixels whose top-left corner is
// (x, y) of the window (y counted down from the top), the rest of the window as ClearScreen left
// it (in the window's frame in memory: the clear colour, as OpenGL stores it); the full-window
// viewport afterwards.
void ShowPictureIn(const uint32_t* pixels, int32_t width, int32_t height, int32_t layout, int32_t x, int32_t y,
                   int32_t areaWidth, int32_t areaHeight);

// True from a ShowPicture into the window's frame in memory until the next FlipScreen.
bool PictureInMemory();

// ---------------------------------------------------------------------------------------------
// Reading the window back: what F12 writes, what the capture tool writes and what the tests read.

// A picture as rows of red, green and blue bytes, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 3 bytes
};

// The back buffer's width x height pixels whose top-left corner is (x, y) of the window (y counted
// down from the top), as drawn so far: the points Plot holds back are handed over and OpenGL's
// drawing is waited for first. Call it before FlipScreen presents the frame.
RgbImage ReadBackRegion(int32_t x, int32_t y, int32_t width, int32_t height);

// The whole client area as the display record has it (Screen().width x Screen().height).
RgbImage ReadBackWindow();

// ---------------------------------------------------------------------------------------------
// Text for overlays: a small stroked font (stb_easy_font), drawn as quads over the picture.

// The width and height the text takes at scale 1, in pixels; lines end at '\n'. The font has printable
// ASCII alone: here and in DrawOverlayText any other byte stands for a '?'.
void MeasureText(const char* text, float* width, float* height);

// Draws the text with its top-left corner at (x, y) of the current 2D projection, scale times the
// font's size, in the colour given. Leaves colour opaque white and blending as it was.
void DrawOverlayText(const char* text, float x, float y, float scale, float red, float green, float blue, float alpha);

// A filled rectangle of the colour, blended over the picture by its alpha; blending off afterwards.
void DrawPanel(float x, float y, float width, float height, float red, float green, float blue, float alpha);

// ---------------------------------------------------------------------------------------------
// What both frame loops share

// Non-zero when Escape is down or was pressed since the previous query.
int32_t EscapePressed();

// The mouse row of a cursor outside the client area, or of no window at all.
constexpr int32_t kNoMouseRow = -1;

// The cursor's row in the toolkit window's client area, or kNoMouseRow outside it or without a
// window.
int32_t ReadMouseY();

// The tail of every frame: FlipScreen, one PollWindowEvent, a 1 ms pause.
void FinishFrame();
