// voxelscape: a voxel terrain flown over until Escape.
#include "voxelscape/voxelscape.h"

int main(int argc, char** argv)
{
    StartVoxelscape(argc, argv);
    while (RunVoxelscapeFrame()) {
    }
    EndVoxelscape();
}
