// Opens the one test window (windowed, no question) before any OpenGL test runs.
#include <gtest/gtest.h>

#include "gorsk/gorsk.h"
#include "tests/gl/gl_support.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PlatformInit(argc, argv);
    OpenScreenAs(kWindowWidth, kWindowHeight, 32, "gl tests", false);
    return RUN_ALL_TESTS();
}
