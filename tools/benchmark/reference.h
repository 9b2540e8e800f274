// The textbook voxel-terrain flyer the free view is measured against, written here from its
// common description: one thread; per screen column one ray stepping outward from the camera,
// its step growing with the distance; a y-buffer per column; vertical runs of the ground's colour
// filled into a frame of rows in memory, which is then shown as one streaming-texture quad. It
// reads the same two map pictures, flies the same camera at the same draw distance and field of
// view, and projects heights as the free view does, but has no coarser copies of the maps, no
// haze, no precomputed steps and no second thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flyscape/free_view.h"

// The maps as the textbook flyer keeps them: a byte of height and a word of colour per cell.
struct ReferenceMaps {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> heights;  // the height picture's red channel, rows from the top
    std::vector<uint32_t> colors;  // pixel words 0xFFBBGGRR, the colour picture stretched over it
};

// A frame of rows from the bottom, as OpenGL takes a picture; pixel words 0xAABBGGRR.
struct ReferenceFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    int32_t texture = 0; // the streaming texture it is shown through; 0 until first shown
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
};

// Reads height.bmp or .png and color.bmp or .png of the folder (the free view's sizes); false,
// with the reason in error, when either cannot be read.
bool LoadReferenceMaps(const std::string& folder, ReferenceMaps& maps, std::string* error);

// The sky, then every column's ray front to back into the frame, width x height.
void RenderReference(const ReferenceMaps& maps, const FreeCamera& camera, float distance, float fieldOfView,
                     uint32_t sky, int width, int height, ReferenceFrame& frame);

// The frame uploaded into its texture and drawn over the window as one quad.
void ShowReference(ReferenceFrame& frame);
