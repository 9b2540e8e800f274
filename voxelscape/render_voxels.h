// The voxel column renderer: 256 columns of up to 199 one-unit steps cast from the camera over
// the height map, drawn straight into the 640 x 480 window through a PointSink.
#pragma once

#include "gorsk/point_sink.h"
#include "terrain/terrain.h"

// Draws one frame of voxel terrain for the camera at (cameraX, cameraY) looking along viewAngle
// (radians) with the given horizon. Reads only the maps; draws only through the sink; returns 0.
int RenderVoxels(const PointSink& sink, const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon);
