// The toolkit's own mipmap rule (gorsk/mipmap_levels.h, used where GLU lacks gluBuild2DMipmaps):
// sides halved and rounded down, each texel the rounded mean of the texels it covers, an odd
// side's last texel joining the last pair.
#include <gtest/gtest.h>

#include <vector>

#include "gorsk/mipmap_levels.h"

namespace {

// A picture of one channel's values, the other three channels 0, 100 and 255.
std::vector<unsigned char> Picture(const std::vector<unsigned char>& reds)
{
    std::vector<unsigned char> texels;
    for (const unsigned char red : reds) {
        texels.insert(texels.end(), {red, 0, 100, 255});
    }
    return texels;
}

struct HalvingCase {
    int width;
    int height;
    std::vector<unsigned char> reds;     // the picture's red channel, rows from the first
    int halfWidth;
    int halfHeight;
    std::vector<unsigned char> halfReds; // the level below
};

const HalvingCase kHalvingCases[] = {
    {2, 2, {0, 10, 20, 31}, 1, 1, {15}},            // 61 / 4 = 15.25
    {2, 2, {0, 1, 0, 1}, 1, 1, {1}},                // 2 / 4 = 0.5 rounds up
    {4, 2, {0, 4, 8, 12, 0, 4, 8, 12}, 2, 1, {2, 10}},
    {3, 1, {0, 3, 9}, 1, 1, {4}},                   // the odd third texel joins: 12 / 3
    {5, 3, {10, 10, 20, 20, 90, 10, 10, 20, 20, 90, 40, 40, 40, 40, 40}, 2, 1, {20, 42}},
    {1, 1, {77}, 1, 1, {77}},
    {1, 4, {0, 2, 4, 6}, 1, 2, {1, 5}},
};

} // namespace

TEST(MipmapLevels, HalvesBothSidesAndAveragesWhatEachTexelCovers)
{
    for (const HalvingCase& c : kHalvingCases) {
        const std::vector<unsigned char> half = HalvedLevel(Picture(c.reds).data(), c.width, c.height);
        EXPECT_EQ(HalvedSide(c.width), c.halfWidth) << c.width << " x " << c.height;
        EXPECT_EQ(HalvedSide(c.height), c.halfHeight) << c.width << " x " << c.height;
        EXPECT_EQ(half, Picture(c.halfReds)) << c.width << " x " << c.height;
    }
}
