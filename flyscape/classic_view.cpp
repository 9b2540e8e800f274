// The classic views: the programs' renderers drawn into a PointFrameSink, whose frame then goes to
// the window in one piece (ShowPicture), or into paintscape's capture texture in place of the frame-buffer copy.
#include "flyscape/classic_view.h"

#include "gorsk/gorsk.h"
#include "paintscape/paintscape.h"
#include "paintscape/render_landscape.h"
#include "voxelscape/render_voxels.h"
#include "voxelscape/voxelscape.h"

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

// Over the whole window by the toolkit's fastest way.
void ShowClassicVoxels(ClassicView& view)
{
    ShowPicture(view.frame.pixels.data(), kVoxelWidth, kVoxelHeight, kPictureRows);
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
    PaintCapturedLayers(view.captureTexture);
}
