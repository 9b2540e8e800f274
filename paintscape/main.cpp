// paintscape: a watercolour landscape flown over until Escape.
#include "gorsk/program.h"
#include "paintscape/paintscape.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    StartProgram(PaintscapeProgram(), argc, argv);
    while (RunProgramFrame(PaintscapeProgram())) {
    }
    EndProcess();
}
