// flyscape's two looks.
#pragma once

#include <cstdint>

// How the terrain is drawn.
enum class Look : uint8_t {
    kVoxel,       // voxelscape's: the terrain straight into the window
    kWatercolour, // paintscape's: the terrain painted back in six soft layers
};
