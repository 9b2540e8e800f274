// The proportions file: what it accepts, what it refuses and why, and that what is written reads
// back to the same values.
#include <string>

#include <gtest/gtest.h>

#include "terrain/proportions.h"

namespace {

// The first text mixes CRLF and LF endings, an indented key, a tab as separator and a last line
// with no newline. Values are compared exactly, so 0.05 must parse to the same double as the
// compiler's literal.
TEST(Proportions, ReadsTheKeysWithCommentsBlankLinesAndCarriageReturns)
{
    MapProportions read;
    std::string error;
    ASSERT_TRUE(ParseProportions("# from gorsk-import\r\n\r\ncell-metres 30\r\n  height-metres\t0.05\nbase-metres -12.5",
                                 &read, &error))
        << error;
    EXPECT_EQ(read.cellMetres, 30.0);
    EXPECT_EQ(read.heightMetres, 0.05);
    EXPECT_EQ(read.baseMetres, -12.5);

    // The same object is read into again, so base-metres, absent here, must come back as 0 and not
    // keep the -12.5 of the first text.
    ASSERT_TRUE(ParseProportions("height-metres 1\ncell-metres 2\n", &read, &error)) << error;
    EXPECT_EQ(read.baseMetres, 0.0);
}

TEST(Proportions, RefusesWhatIsNotAProportionsFileSayingWhereInOneLine)
{
    struct Case {
        const char* text;
        const char* said;
    };
    // Each said is a fragment looked for within the error. Lines count from 1, and a missing key
    // names no line. 1e300 is a number out of range, while nan and inf count as no number at all.
    // The escape byte in the last key must be shown as '?'.
    const Case cases[] = {
        {"cell-metres 30\n", "no height-metres line"},
        {"height-metres 1\n", "no cell-metres line"},
        {"cell-metres 30\nheight-metres 1\nwidth 4\n", "line 3: unknown key 'width'"},
        {"cell-metres 30\ncell-metres 31\nheight-metres 1\n", "line 2: cell-metres is given twice"},
        {"cell-metres thirty\nheight-metres 1\n", "line 1: cell-metres wants one number"},
        {"cell-metres 30 m\nheight-metres 1\n", "line 1: cell-metres wants one number"},
        {"cell-metres 0\nheight-metres 1\n", "line 1: cell-metres '0' lies outside"},
        {"cell-metres 1e300\nheight-metres 1\n", "lies outside"},
        {"cell-metres nan\nheight-metres 1\n", "wants one number"},
        {"cell-metres 30\nheight-metres inf\n", "line 2: height-metres wants one number"},
        {"cell-metres 30\nheight-metres 1\nbase-metres -1e6\n", "line 3: base-metres"},
        {"\x1b[2Jcell-metres 30\n", "unknown key '?[2Jcell-metres'"},
    };
    for (const Case& c : cases) {
        MapProportions read;
        read.cellMetres = 7.0;
        std::string error;
        EXPECT_FALSE(ParseProportions(c.text, &read, &error)) << c.text;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(read.cellMetres, 7.0) << "a refused file leaves the proportions as they were";
    }
    MapProportions read;
    std::string error;
    EXPECT_FALSE(ParseProportions(std::string(kMostProportionsBytes + 1, '#'), &read, &error));
}

TEST(Proportions, WhatIsWrittenReadsBackToTheSameValues)
{
    // The second case has 14 significant digits; written with six it would read back as 21.8949
    // and fail the exact comparisons below.
    const MapProportions cases[] = {{30.0, 0.05, 0.0}, {21.894873466193, 0.2, -430.2}, {0.001, 1e-6, 1e5}};
    for (const MapProportions& written : cases) {
        MapProportions read;
        std::string error;
        ASSERT_TRUE(ParseProportions(FormatProportions(written), &read, &error)) << error;
        EXPECT_EQ(read.cellMetres, written.cellMetres);
        EXPECT_EQ(read.heightMetres, written.heightMetres);
        EXPECT_EQ(read.baseMetres, written.baseMetres);
    }
}

} // namespace
