// flyscape: any terrain flown by hand until Escape or a close request.
#include "flyscape/flyscape.h"
#include "gorsk/program.h"

int main(int argc, char** argv)
{
    StartProgram(FlyscapeProgram(), argc, argv);
    while (RunProgramFrame(FlyscapeProgram())) {
    }
    EndProgram(FlyscapeProgram());
}
