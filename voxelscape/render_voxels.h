// The voxel column renderer: 256 columns of up to 199 one-unit steps cast from the camera over
// the height map, drawn straight into the 640 x 480 window through SetColor and Plot.
#pragma once

#include "terrain/terrain.h"

// Draws one frame of voxel terrain for the camera at (cameraX, cameraY) looking along viewAngle
// (radians) with the given horizon. Reads only the maps; issues only SetColor and Plot; returns 0.
int RenderVoxels(const TerrainMaps& maps, float cameraX, float cameraY, float viewAngle, float horizon);
