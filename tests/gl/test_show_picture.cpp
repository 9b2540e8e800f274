// Pictures in memory shown over the whole window, by both routes, read back as a person sees them:
// the window's pixels as the X server holds them once the frame is presented, and the toolkit's
// read-back (what F12 and the capture tool write) before it is. Frames of rows and of columns, one
// to one and scaled into a window of another size.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gorsk/gorsk.h"
#include "tests/gl/gl_support.h"
#include "tests/gl/window_pixels.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kByte = 0xFFu;

// A picture whose every pixel differs from its neighbours: words 0xFFBBGGRR, rows from the bottom.
std::vector<uint32_t> PatternRows(int width, int height)
{
    std::vector<uint32_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = kOpaque | (static_cast<uint32_t>(i * 2654435761u) >> 8);
    }
    return rows;
}

// The same picture as columns from the left, each from its bottom pixel up.
std::vector<uint32_t> AsColumns(const std::vector<uint32_t>& rows, int width, int height)
{
    std::vector<uint32_t> columns(rows.size());
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            columns[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y)] =
                rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        }
    }
    return columns;
}

// A rectangle of the window, from its top-left corner.
struct Area {
    int x;
    int y;
    int width;
    int height;
};

constexpr Area kWholeWindow = {0, 0, kWindowWidth, kWindowHeight};

// What the window shows of a rows picture over the area: window pixel (x, y from the top) shows
// picture pixel floor((x - area x + 0.5) * width / area width), the row counted from the area's
// bottom the same way; outside the area, the clear word.
std::vector<uint8_t> ExpectedWindow(const std::vector<uint32_t>& rows, int width, int height,
                                    const Area& area = kWholeWindow, uint32_t clear = 0)
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < kWindowHeight; ++y) {
        const int fromBottom = area.y + area.height - 1 - y;
        const int row = (2 * fromBottom + 1) * height / (2 * area.height);
        for (int x = 0; x < kWindowWidth; ++x) {
            const int column = (2 * (x - area.x) + 1) * width / (2 * area.width);
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            const uint32_t word = !inside ? clear
                                          : rows[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                                 static_cast<std::size_t>(column)];
            rgb.push_back(static_cast<uint8_t>(word & kByte));
            rgb.push_back(static_cast<uint8_t>((word >> 8) & kByte));
            rgb.push_back(static_cast<uint8_t>((word >> 16) & kByte));
        }
    }
    return rgb;
}

// How many pixels of two pictures of the window differ.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size()) {
        return -1;
    }
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 3) {
        differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
    }
    return differing;
}

struct ShowCase {
    const char* name;
    int32_t route;
    int32_t layout;
    int width;
    int height;
};

const ShowCase kShowCases[] = {
    {"texture, rows, one to one", kRouteTexture, kPictureRows, kWindowWidth, kWindowHeight},
    {"texture, columns, one to one", kRouteTexture, kPictureColumns, kWindowWidth, kWindowHeight},
    {"memory, rows, one to one", kRouteMemory, kPictureRows, kWindowWidth, kWindowHeight},
    {"memory, columns, one to one", kRouteMemory, kPictureColumns, kWindowWidth, kWindowHeight},
    {"texture, rows, enlarged", kRouteTexture, kPictureRows, 333, 250},
    {"texture, columns, made smaller", kRouteTexture, kPictureColumns, 1000, 700},
    {"memory, rows, enlarged", kRouteMemory, kPictureRows, 333, 250},
    {"memory, columns, enlarged", kRouteMemory, kPictureColumns, 333, 250},
    {"memory, rows, made smaller", kRouteMemory, kPictureRows, 1000, 700},
    {"memory, columns, made smaller", kRouteMemory, kPictureColumns, 1000, 700},
};

class ShowPictureTest : public ::testing::Test {
protected:
    void TearDown() override { ChoosePictureRoute(kRouteFastest); }
};

// Read back before the frame is presented and taken from the window after it, each route shows
// the picture pixel for pixel as the nearest-pixel rule has it.
TEST_F(ShowPictureTest, TheWindowShowsThePicture)
{
    for (const ShowCase& show : kShowCases) {
        const std::vector<uint32_t> rows = PatternRows(show.width, show.height);
        const std::vector<uint32_t> shown =
            show.layout == kPictureRows ? rows : AsColumns(rows, show.width, show.height);
        const std::vector<uint8_t> expected = ExpectedWindow(rows, show.width, show.height);
        ChoosePictureRoute(show.route);
        ClearScreen();
        ShowPicture(shown.data(), show.width, show.height, show.layout);
        EXPECT_EQ(PictureInMemory(), show.route == kRouteMemory) << show.name;
        EXPECT_EQ(DifferingPixels(ReadBackWindow().pixels, expected), 0) << show.name << ", read back";
        FlipScreen();
        EXPECT_FALSE(PictureInMemory()) << show.name;
        EXPECT_EQ(DifferingPixels(WindowPixelsOnScreen(Screen().window, kWindowWidth, kWindowHeight), expected), 0)
            << show.name << ", on the screen";
    }
}

// Over part of the window (a letterboxed picture), each route leaves the rest the clear colour as
// OpenGL stores it and shows the picture over the area alone: scaled over it, or one to one.
TEST_F(ShowPictureTest, APictureOverPartOfTheWindowLeavesTheClearColourAround)
{
    constexpr Area kArea = {100, 50, 600, 450};
    // 0.7 is 178.5 in bytes: OpenGL rounds it to the even 178.
    constexpr uint32_t kClearWord = 0xFF9966B2u;
    struct PartCase {
        const char* name;
        int32_t layout;
        int width;
        int height;
    };
    const PartCase cases[] = {{"rows, scaled", kPictureRows, 320, 240},
                              {"columns, one to one", kPictureColumns, kArea.width, kArea.height}};
    for (const PartCase& part : cases) {
        const std::vector<uint32_t> rows = PatternRows(part.width, part.height);
        const std::vector<uint32_t> shown =
            part.layout == kPictureRows ? rows : AsColumns(rows, part.width, part.height);
        const std::vector<uint8_t> expected = ExpectedWindow(rows, part.width, part.height, kArea, kClearWord);
        for (const int32_t route : {kRouteTexture, kRouteMemory}) {
            ChoosePictureRoute(route);
            ClearColor(0.7f, 0.4f, 0.6f, 1.0f);
            ClearScreen();
            ShowPictureIn(shown.data(), part.width, part.height, part.layout, kArea.x, kArea.y, kArea.width, kArea.height);
            EXPECT_EQ(DifferingPixels(ReadBackWindow().pixels, expected), 0)
                << part.name << ", route " << route << ", read back";
            FlipScreen();
            EXPECT_EQ(DifferingPixels(WindowPixelsOnScreen(Screen().window, kWindowWidth, kWindowHeight), expected), 0)
                << part.name << ", route " << route << ", on the screen";
        }
    }
    ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// The overlay draws into the frame in memory: a panel darkens what it covers and nothing else, text
// is drawn opaque, and the window on the screen shows both.
TEST_F(ShowPictureTest, TheOverlayDrawsOverAPictureInMemory)
{
    const std::vector<uint32_t> grey(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, 0xFF808080u);
    ChoosePictureRoute(kRouteMemory);
    ClearScreen();
    ShowPicture(grey.data(), kWindowWidth, kWindowHeight, kPictureRows);
    SetOrtho2D(kWindowWidth, kWindowHeight);
    DrawPanel(10.0f, 10.0f, 100.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.5f);
    DrawOverlayText("W", 200.0f, 200.0f, 4.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    const RgbImage before = ReadBackWindow();
    FlipScreen();
    const std::vector<uint8_t> screen = WindowPixelsOnScreen(Screen().window, kWindowWidth, kWindowHeight);
    const auto at = [](const std::vector<uint8_t>& rgb, int x, int y) {
        return rgb[(static_cast<std::size_t>(y) * kWindowWidth + static_cast<std::size_t>(x)) * 3];
    };
    EXPECT_EQ(at(before.pixels, 10, 10), 64);   // 128 halfway to black
    EXPECT_EQ(at(before.pixels, 109, 59), 64);  // the panel's last pixel
    EXPECT_EQ(at(before.pixels, 110, 60), 128); // past it
    int white = 0;
    for (int y = 200; y < 260; ++y) {
        for (int x = 200; x < 240; ++x) {
            white += at(before.pixels, x, y) == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 50);
    EXPECT_EQ(DifferingPixels(screen, before.pixels), 0);
}

} // namespace
