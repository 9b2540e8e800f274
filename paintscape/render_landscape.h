// The landscape ray-caster: 256 columns of up to 199 one-unit steps cast from the camera over
// the height map, plotted as point spans into a 512 x 512 unit square through a PointSink.
#pragma once

#include "gorsk/point_sink.h"
#include "terrain/terrain.h"

// Draws one frame of landscape for the camera at (cameraX, cameraY) looking along viewAngle
// (radians) with the given horizon. Reads only the maps; draws only through the sink; returns 0.
int RenderLandscape(const PointSink& sink, const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon);
