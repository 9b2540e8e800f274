// paintscape: a watercolour landscape flown over until Escape.
#include "paintscape/paintscape.h"

int main(int argc, char** argv)
{
    StartPaintscape(argc, argv);
    while (RunPaintscapeFrame()) {
    }
    EndPaintscape();
}
