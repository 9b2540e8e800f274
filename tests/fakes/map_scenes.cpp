// Hand-built maps and readers of the recorded plots for the renderer tests.
#include "tests/fakes/map_scenes.h"

// A 513 x 513 map of one height and one colour.
TerrainMaps FlatMaps(float height, Rgb color)
{
    TerrainMaps maps;
    maps.halfExtentX = kHalfExtent;
    maps.halfExtentY = kHalfExtent;
    maps.HeightMap.extent0 = kMapCells;
    maps.HeightMap.extent1 = kMapCells;
    maps.HeightMap.extent2 = 1;
    maps.HeightMap.cells.assign(static_cast<std::size_t>(kMapCells) * kMapCells, height);
    maps.ColorMap.extent0 = kMapCells;
    maps.ColorMap.extent1 = kMapCells;
    maps.ColorMap.extent2 = 3;
    maps.ColorMap.cells.resize(static_cast<std::size_t>(kMapCells) * kMapCells * 3);
    for (std::size_t i = 0; i < maps.ColorMap.cells.size(); ++i) {
        maps.ColorMap.cells[i] = color[i % 3];
    }
    return maps;
}

// One cell's height and colour.
void SetCell(TerrainMaps& maps, int x, int y, float height, Rgb color)
{
    maps.HeightMap(x, y) = height;
    for (int c = 0; c < 3; ++c) {
        maps.ColorMap(x, y, c) = color[static_cast<std::size_t>(c)];
    }
}

// The centre ray's step j.
void SetCentreRayCell(TerrainMaps& maps, int step, float height, Rgb color)
{
    SetCell(maps, kCentreCell, kCentreCell + step, height, color);
}

// Rows of the plots.
std::set<int32_t> RowSet(const std::vector<RecordedPlot>& plots)
{
    std::set<int32_t> rows;
    for (const RecordedPlot& plot : plots) {
        rows.insert(plot.y);
    }
    return rows;
}

// Rows first..last without the missing ones.
std::set<int32_t> RowRange(int32_t first, int32_t last, const std::vector<int32_t>& missing)
{
    std::set<int32_t> rows;
    for (int32_t row = first; row <= last; ++row) {
        rows.insert(row);
    }
    for (int32_t row : missing) {
        rows.erase(row);
    }
    return rows;
}

// Colours with a full-intensity channel.
int CountColors(const DrawRecord& record, std::size_t channel)
{
    int count = 0;
    for (const RecordedColor& color : record.colors) {
        const std::array<float, 3> rgb{color.red, color.green, color.blue};
        count += rgb[channel] == 1.0f ? 1 : 0;
    }
    return count;
}

// Plots with a full-intensity channel.
int CountPlots(const std::vector<RecordedPlot>& plots, std::size_t channel)
{
    int count = 0;
    for (const RecordedPlot& plot : plots) {
        const std::array<float, 3> rgb{plot.color.red, plot.color.green, plot.color.blue};
        count += rgb[channel] == 1.0f ? 1 : 0;
    }
    return count;
}
