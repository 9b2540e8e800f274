// flyscape: any terrain flown by hand until Escape.
#include "flyscape/flyscape.h"
#include "gorsk/program.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    StartProgram(FlyscapeProgram(), argc, argv);
    while (RunProgramFrame(FlyscapeProgram())) {
    }
    EndProcess();
}
