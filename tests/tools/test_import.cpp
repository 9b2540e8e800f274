// The elevation importer against files GDAL itself writes (a cone in a projected system, an ASCII
// grid) and an SRTM tile written byte by byte; the maps it writes are read back through GDAL, an
// independent PNG reader.
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "terrain/proportions.h"
#include "tests/fixtures/temp_dir.h"
#include "tools/import/elevation_import.h"

namespace {

// The cone: 200 x 200 cells of 30 m in UTM zone 32 north, 3000 m high at its centre, falling 30 m
// a cell; whole metres, so every height has an exact 16-bit value.
constexpr int kConeSide = 200;
constexpr double kConeCell = 30.0;
constexpr int kConeTop = 3000;
constexpr int kUtm32North = 32632;
// The value GDAL is told marks a cell without data, and the plateau the missing block lies in.
constexpr double kNoData = -9999.0;
// An SRTM tile of 3 arc seconds: 1201 x 1201 big-endian 16-bit heights, -32768 where void.
constexpr int kSrtmSide = 1201;
constexpr int16_t kSrtmVoid = -32768;
constexpr double kArcSecondsPerCell = 3.0;
constexpr double kSecondsPerDegree = 3600.0;

double ConeHeight(int x, int y)
{
    const double distance = std::hypot(x - kConeSide / 2, y - kConeSide / 2);
    return std::max(0, kConeTop - static_cast<int>(distance) * static_cast<int>(kConeCell));
}

// Writes heights as a one-band Float32 GeoTIFF in the given EPSG system, north up, cells cell x cell.
void WriteGeoTiff(const std::string& path, const std::vector<float>& heights, int width, int height, int epsg,
                  double cell, bool withNoData)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    ASSERT_NE(driver, nullptr);
    std::unique_ptr<GDALDataset> dataset(driver->Create(path.c_str(), width, height, 1, GDT_Float32, nullptr));
    ASSERT_TRUE(dataset);
    double transform[6] = {500000.0, cell, 0.0, 5000000.0, 0.0, -cell};
    dataset->SetGeoTransform(transform);
    OGRSpatialReference reference;
    reference.importFromEPSG(epsg);
    dataset->SetSpatialRef(&reference);
    GDALRasterBand* band = dataset->GetRasterBand(1);
    if (withNoData) band->SetNoDataValue(kNoData);
    ASSERT_EQ(band->RasterIO(GF_Write, 0, 0, width, height, const_cast<float*>(heights.data()), width, height,
                             GDT_Float32, 0, 0, nullptr),
              CE_None);
}

// What a written maps folder holds, read back through GDAL.
struct WrittenMaps {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> samples;
    int colourBands = 0;
    MapProportions proportions;

    double Metres(int x, int y) const
    {
        return proportions.baseMetres +
               samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] * proportions.heightMetres;
    }
};

WrittenMaps ReadWritten(const TempDir& folder)
{
    WrittenMaps maps;
    std::unique_ptr<GDALDataset> heights(
        GDALDataset::Open(folder.File("out/height.png").c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    EXPECT_TRUE(heights);
    if (!heights) return maps;
    GDALRasterBand* band = heights->GetRasterBand(1);
    EXPECT_EQ(band->GetRasterDataType(), GDT_UInt16);
    maps.width = heights->GetRasterXSize();
    maps.height = heights->GetRasterYSize();
    maps.samples.resize(static_cast<std::size_t>(maps.width) * static_cast<std::size_t>(maps.height));
    EXPECT_EQ(band->RasterIO(GF_Read, 0, 0, maps.width, maps.height, maps.samples.data(), maps.width, maps.height,
                             GDT_UInt16, 0, 0, nullptr),
              CE_None);
    std::unique_ptr<GDALDataset> colour(
        GDALDataset::Open(folder.File("out/color.png").c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    EXPECT_TRUE(colour);
    if (colour) {
        maps.colourBands = colour->GetRasterCount();
        EXPECT_EQ(colour->GetRasterXSize(), maps.width);
        EXPECT_EQ(colour->GetRasterYSize(), maps.height);
    }
    std::ifstream text(folder.File("out/proportions.txt"));
    const std::string content((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    std::string error;
    EXPECT_TRUE(ParseProportions(content, &maps.proportions, &error)) << error;
    return maps;
}

std::vector<float> ConeHeights()
{
    std::vector<float> heights(kConeSide * kConeSide);
    for (int y = 0; y < kConeSide; ++y) {
        for (int x = 0; x < kConeSide; ++x) heights[y * kConeSide + x] = static_cast<float>(ConeHeight(x, y));
    }
    return heights;
}

TEST(ElevationImport, AProjectedConeKeepsItsCellSizeAndEveryHeight)
{
    TempDir folder;
    WriteGeoTiff(folder.File("cone.tif"), ConeHeights(), kConeSide, kConeSide, kUtm32North, kConeCell, false);
    ImportRequest request;
    request.elevationPath = folder.File("cone.tif");
    request.outputFolder = folder.File("out");
    ImportResult result;
    std::string error;
    ASSERT_TRUE(ImportElevation(request, &result, &error)) << error;
    EXPECT_EQ(result.noDataCells, 0u);
    EXPECT_TRUE(result.notes.empty()) << result.notes[0];

    const WrittenMaps maps = ReadWritten(folder);
    EXPECT_EQ(maps.width, kConeSide);
    EXPECT_EQ(maps.height, kConeSide);
    EXPECT_EQ(maps.colourBands, 3);
    EXPECT_EQ(maps.proportions.cellMetres, kConeCell);
    EXPECT_EQ(maps.proportions.baseMetres, 0.0);
    for (int y = 0; y < kConeSide; ++y) {
        for (int x = 0; x < kConeSide; ++x) {
            ASSERT_NEAR(maps.Metres(x, y), ConeHeight(x, y), 1e-9) << x << ", " << y;
        }
    }
}

TEST(ElevationImport, CellsWithoutDataAreCountedAndFilledFromTheirNeighbours)
{
    // A 10 x 10 block without data on the flat ground around the cone: filled, it is flat again.
    std::vector<float> heights = ConeHeights();
    for (int y = 5; y < 15; ++y) {
        for (int x = 5; x < 15; ++x) heights[y * kConeSide + x] = static_cast<float>(kNoData);
    }
    TempDir folder;
    WriteGeoTiff(folder.File("holes.tif"), heights, kConeSide, kConeSide, kUtm32North, kConeCell, true);
    ImportRequest request;
    request.elevationPath = folder.File("holes.tif");
    request.outputFolder = folder.File("out");
    ImportResult result;
    std::string error;
    ASSERT_TRUE(ImportElevation(request, &result, &error)) << error;
    EXPECT_EQ(result.noDataCells, 100u);
    const WrittenMaps maps = ReadWritten(folder);
    for (int y = 5; y < 15; ++y) {
        for (int x = 5; x < 15; ++x) EXPECT_EQ(maps.Metres(x, y), 0.0) << x << ", " << y;
    }
    EXPECT_EQ(maps.Metres(kConeSide / 2, kConeSide / 2), kConeTop);
}

TEST(ElevationImport, ARegionAndASizeChooseWhatIsWritten)
{
    TempDir folder;
    WriteGeoTiff(folder.File("cone.tif"), ConeHeights(), kConeSide, kConeSide, kUtm32North, kConeCell, false);
    ImportRequest request;
    request.elevationPath = folder.File("cone.tif");
    request.outputFolder = folder.File("out");
    request.region = {100, 20, 80, 120};
    ImportResult result;
    std::string error;
    ASSERT_TRUE(ImportElevation(request, &result, &error)) << error;
    WrittenMaps maps = ReadWritten(folder);
    ASSERT_EQ(maps.width, 80);
    ASSERT_EQ(maps.height, 120);
    for (int y = 0; y < maps.height; y += 7) {
        for (int x = 0; x < maps.width; x += 5) ASSERT_NEAR(maps.Metres(x, y), ConeHeight(100 + x, 20 + y), 1e-9);
    }

    // Half the detail: twice the cell size, the same ground.
    request.region = {};
    request.longestSide = kConeSide / 2;
    ASSERT_TRUE(ImportElevation(request, &result, &error)) << error;
    maps = ReadWritten(folder);
    EXPECT_EQ(maps.width, kConeSide / 2);
    EXPECT_EQ(maps.height, kConeSide / 2);
    EXPECT_EQ(maps.proportions.cellMetres, 2 * kConeCell);
}

TEST(ElevationImport, AnSrtmTileWrittenByteByByteGetsItsCellSizeInMetres)
{
    // N45E007.hgt: heights rise one metre a column from 100 m; a void block of 4 x 4 cells.
    TempDir folder;
    std::vector<char> bytes(static_cast<std::size_t>(kSrtmSide) * kSrtmSide * 2);
    for (int y = 0; y < kSrtmSide; ++y) {
        for (int x = 0; x < kSrtmSide; ++x) {
            const bool isVoid = y >= 600 && y < 604 && x >= 300 && x < 304;
            const int16_t value = isVoid ? kSrtmVoid : static_cast<int16_t>(100 + x);
            const std::size_t at = (static_cast<std::size_t>(y) * kSrtmSide + x) * 2;
            bytes[at] = static_cast<char>((static_cast<uint16_t>(value) >> 8) & 0xFF);
            bytes[at + 1] = static_cast<char>(static_cast<uint16_t>(value) & 0xFF);
        }
    }
    {
        std::ofstream file(folder.File("N45E007.hgt"), std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ImportRequest request;
    request.elevationPath = folder.File("N45E007.hgt");
    request.outputFolder = folder.File("out");
    ImportResult result;
    std::string error;
    ASSERT_TRUE(ImportElevation(request, &result, &error)) << error;

    // The tile spans 45..46 degrees north, so its centre lies at 45.5: a cell is 3 arc seconds of
    // longitude there, the finer of its two sides; the rows are stretched to square cells.
    double perLongitude = 0.0;
    double perLatitude = 0.0;
    MetresPerDegree(45.5, &perLongitude, &perLatitude);
    const double along = kArcSecondsPerCell / kSecondsPerDegree * perLongitude;
    const double across = kArcSecondsPerCell / kSecondsPerDegree * perLatitude;
    const WrittenMaps maps = ReadWritten(folder);
    EXPECT_DOUBLE_EQ(maps.proportions.cellMetres, along);
    EXPECT_EQ(maps.width, kSrtmSide);
    EXPECT_EQ(maps.height, std::lround(kSrtmSide * across / along));
    EXPECT_GE(result.noDataCells, 16u);
    // Every column keeps its height away from the void; in it, the filling gives about the same.
    for (int y = 0; y < maps.height; y += 97) {
        for (int x = 0; x < maps.width; x += 37) ASSERT_NEAR(maps.Metres(x, y), 100.0 + x, 1e-9) << x << ", " << y;
    }
    EXPECT_NEAR(maps.Metres(301, maps.height / 2), 401.0, 1.0);
}

TEST(ElevationImport, MetresPerDegreeOnTheEllipsoid)
{
    // Published lengths of a degree on WGS 84: the mean over the degree, which differs from the
    // length at its middle by less than 0.15 m.
    struct Case {
        double latitude;
        double longitudeMetres;
        double latitudeMetres;
    };
    const Case cases[] = {{0.0, 111319.491, 110574.389}, {45.0, 78846.835, 111131.745}, {60.0, 55799.979, 111412.273}};
    for (const Case& c : cases) {
        double along = 0.0;
        double across = 0.0;
        MetresPerDegree(c.latitude, &along, &across);
        EXPECT_NEAR(along, c.longitudeMetres, 0.15) << c.latitude;
        EXPECT_NEAR(across, c.latitudeMetres, 0.15) << c.latitude;
    }
}

TEST(ElevationImport, HeightStepsKeepTheSpanWithin16Bits)
{
    struct Case {
        double least;
        double most;
        double step;
    };
    const Case cases[] = {
        {0.0, 3000.0, 0.05}, {0.0, 6.0, 0.001}, {-430.0, 8848.0, 0.2}, {5.0, 5.0, 0.001}, {0.0, 65.535, 0.001},
        {0.0, 65.536, 0.002},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(HeightStepFor(c.least, c.most), c.step) << c.least << ".." << c.most;
}

TEST(ElevationImport, FillingSpreadsFromTheKnownCells)
{
    // A row: 10, ?, ?, ?, 20: the two ends meet in the middle.
    std::vector<double> heights = {10.0, 0.0, 0.0, 0.0, 20.0};
    std::vector<uint8_t> missing = {0, 1, 1, 1, 0};
    ASSERT_TRUE(FillMissingCells(heights, missing, 5, 1));
    EXPECT_EQ(heights, (std::vector<double>{10.0, 10.0, 15.0, 20.0, 20.0}));
    EXPECT_EQ(missing, (std::vector<uint8_t>(5, 0)));

    std::vector<double> none = {0.0, 0.0};
    std::vector<uint8_t> allMissing = {1, 1};
    EXPECT_FALSE(FillMissingCells(none, allMissing, 2, 1));
}

TEST(ElevationImport, WhatCannotBeImportedIsRefusedInOneLine)
{
    TempDir folder;
    WriteGeoTiff(folder.File("cone.tif"), ConeHeights(), kConeSide, kConeSide, kUtm32North, kConeCell, false);
    { std::ofstream(folder.File("notes.txt")) << "not elevation\n"; }
    ASSERT_EQ(mkfifo(folder.File("pipe.hgt").c_str(), 0600), 0);
    std::filesystem::create_directories(folder.File("old"));
    { std::ofstream(folder.File("old/height.bmp")) << "BM"; }
    struct Case {
        const char* name;
        std::string elevation;
        std::string output;
        CellRegion region;
        const char* said;
    };
    const Case cases[] = {
        {"not a raster", folder.File("notes.txt"), folder.File("out"), {}, "cannot be read"},
        {"no such file", folder.File("missing.tif"), folder.File("out"), {}, "no such elevation file"},
        {"a pipe", folder.File("pipe.hgt"), folder.File("out"), {}, "the elevation file is a named pipe, not a file"},
        {"outside", folder.File("cone.tif"), folder.File("out"), {150, 150, 100, 100}, "outside the file's 200 x 200"},
        {"too small", folder.File("cone.tif"), folder.File("out"), {0, 0, 40, 200}, "fewer than the 64"},
        {"bitmaps first", folder.File("cone.tif"), folder.File("old"), {}, "holds height.bmp"},
    };
    for (const Case& c : cases) {
        ImportRequest request;
        request.elevationPath = c.elevation;
        request.outputFolder = c.output;
        request.region = c.region;
        ImportResult result;
        std::string error;
        EXPECT_FALSE(ImportElevation(request, &result, &error)) << c.name;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder.File("out/height.png"))) << c.name;
    }
}

} // namespace
