// The classic views: the programs' renderers drawn into a PointFrameSink, whose frame then goes to
// the window in one piece (ShowPictureIn), or into paintscape's capture texture in place of the frame-buffer copy.
#include "flyscape/classic_view.h"

#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "paintscape/render_landscape.h"
#include "voxelscape/render_voxels.h"
#include "voxelscape/voxelscape.h"

namespace {

// The viewport over the whole window again.
void ShowWholeWindow()
{
    SetViewportArea(0, 0, Screen().width, Screen().height);
}

} // namespace

// The side that fits whole, the other rounded; halves of the spare room on either side.
ViewArea LetterboxArea(int32_t windowWidth, int32_t windowHeight, int32_t pictureWidth, int32_t pictureHeight)
{
    ViewArea area;
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return area;
    }
    const int64_t wide = int64_t{windowWidth} * pictureHeight;
    const int64_t tall = int64_t{windowHeight} * pictureWidth;
    if (wide >= tall) {
        area.height = windowHeight;
        area.width = static_cast<int32_t>((tall + pictureHeight / 2) / pictureHeight);
    } else {
        area.width = windowWidth;
        area.height = static_cast<int32_t>((wide + pictureWidth / 2) / pictureWidth);
    }
    area.x = (windowWidth - area.width) / 2;
    area.y = (windowHeight - area.height) / 2;
    return area;
}

// The display record's window.
ViewArea ClassicViewArea(int32_t pictureWidth, int32_t pictureHeight)
{
    return LetterboxArea(Screen().width, Screen().height, pictureWidth, pictureHeight);
}

// Scaled down the area's height to the picture's, rounded down.
int32_t PictureRowOf(int32_t windowRow, const ViewArea& area, int32_t pictureHeight)
{
    if (windowRow == kNoMouseRow || area.height <= 0 || windowRow < area.y || windowRow >= area.y + area.height) {
        return kNoMouseRow;
    }
    return static_cast<int32_t>(int64_t{windowRow - area.y} * pictureHeight / area.height);
}

// paintscape's own capture texture.
void SetUpClassicView(ClassicView& view)
{
    view.captureTexture = CreateFrameTexture();
    FreePicture(kWorkImageSlot);
}

// Fill, then show.
void DrawClassicVoxels(ClassicView& view, const TerrainMaps& maps, const Flight& flight, float horizon)
{
    FillClassicVoxels(view, maps, flight, horizon);
    ShowClassicVoxels(view);
}

// Sky, then the terrain into the frame with voxelscape's 3-pixel points.
void FillClassicVoxels(ClassicView& view, const TerrainMaps& maps, const Flight& flight, float horizon)
{
    ResetPixelFrame(view.frame, kVoxelWidth, kVoxelHeight,
                    PixelWord(kVoxelSkyRed, kVoxelSkyGreen, kVoxelSkyBlue, kVoxelSkyAlpha));
    {
        PointFrameSink sink(view.frame, kVoxelWidth, kVoxelHeight, static_cast<int>(PointSizeDrawn(kVoxelPointSize)));
        RenderVoxels(sink, maps, flight.cameraX, flight.cameraY, flight.viewAngle, horizon);
    }
}

// Over the area by the toolkit's fastest way.
void ShowClassicVoxels(ClassicView& view)
{
    const ViewArea area = ClassicViewArea(kVoxelWidth, kVoxelHeight);
    ShowPictureIn(view.frame.pixels.data(), kVoxelWidth, kVoxelHeight, kPictureRows, area.x, area.y, area.width,
                  area.height);
}

// Sky, landscape into the 800 x 600 frame with paintscape's points under its 512 x 512
// projection; the frame's lower-left square becomes the capture, painted as paintscape paints it.
void DrawClassicWatercolour(ClassicView& view, const TerrainMaps& maps, const Flight& flight)
{
    ResetPixelFrame(view.frame, kPaintWidth, kPaintHeight,
                    PixelWord(kPaintSkyRed, kPaintSkyGreen, kPaintSkyBlue, kPaintSkyAlpha));
    {
        PointFrameSink sink(view.frame, kCaptureSide, kCaptureSide, static_cast<int>(PointSizeDrawn(kPaintPointSize)));
        RenderLandscape(sink, maps, flight.cameraX, flight.cameraY, flight.viewAngle, kPaintHorizon);
    }
    CopyPictureToTexture(view.captureTexture, view.frame.pixels.data(), kCaptureSide, kPaintWidth);
    const ViewArea area = ClassicViewArea(kPaintWidth, kPaintHeight);
    SetViewportArea(area.x, area.y, area.width, area.height);
    PaintCapturedLayers(view.captureTexture);
    ShowWholeWindow();
}
