// voxelscape: a voxel terrain flown over until Escape.
#include "gorsk/program.h"
#include "platform/platform.h"
#include "voxelscape/voxelscape.h"

int main(int argc, char** argv)
{
    StartProgram(VoxelscapeProgram(), argc, argv);
    while (RunProgramFrame(VoxelscapeProgram())) {
    }
    EndProcess();
}
