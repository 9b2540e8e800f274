// The elevation importer: GDAL reads the file and resamples its window to square cells; the rest
// (no-data filling, the 16-bit encoding, the tint and hill shading, the three files) is ours.
#include "tools/import/elevation_import.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "formats/picture_file.h"
#include "formats/regular_file.h"

namespace {

// The names of the maps written, as flyscape looks for them.
constexpr const char* kHeightName = "height.png";
constexpr const char* kColourName = "color.png";
// Bitmap maps that flyscape would read before the PNGs written here.
constexpr const char* kBitmapNames[] = {"height.bmp", "color.bmp"};
// What a written file is called until all three are written.
constexpr const char* kPartSuffix = ".part";
// The largest 16-bit height.
constexpr double kMostHeightValue = 65535.0;
// Elevations beyond this many metres from sea level are no terrain: counted as cells without data.
constexpr double kMostPlausibleMetres = 100000.0;
// The smallest height step written, a millimetre, for maps whose span is (nearly) flat.
constexpr double kLeastHeightStep = 0.001;
// Metres per foot and per US survey foot, for files whose heights are in feet.
constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerSurveyFoot = 1200.0 / 3937.0;
// The WGS 84 ellipsoid: its semi-major axis in metres and its first eccentricity squared.
constexpr double kEquatorMetres = 6378137.0;
constexpr double kEccentricitySquared = 6.69437999014e-3;
constexpr double kPi = 3.14159265358979323846;
// The hill shading: light from the north-west, 45 degrees above the horizon (east, north, up), and
// the share of light a slope turned away from it keeps.
constexpr double kLightEast = -0.5;
constexpr double kLightNorth = 0.5;
constexpr double kLightUp = 0.70710678118654752;
constexpr double kAmbient = 0.35;
// Slopes facing the light are brightened at most this much over flat ground.
constexpr double kMostBrightening = 1.3;
// The tint by elevation in metres: water at and below sea level, then lowland green through
// brown and grey rock to snow.
struct TintStop {
    double metres;
    std::array<double, 3> colour;
};
constexpr TintStop kWater = {0.0, {46.0, 98.0, 160.0}};
constexpr TintStop kTint[] = {
    {0.0, {86.0, 140.0, 78.0}},     {200.0, {118.0, 160.0, 88.0}},  {600.0, {178.0, 176.0, 110.0}},
    {1200.0, {160.0, 128.0, 90.0}}, {2000.0, {136.0, 120.0, 110.0}}, {3000.0, {200.0, 200.0, 205.0}},
    {4000.0, {250.0, 250.0, 252.0}},
};
// RGB bytes per cell of the colour map.
constexpr int kRgb = 3;

// GDAL's last error as one line of printable characters, or the fallback.
std::string GdalReason(const char* fallback)
{
    std::string reason;
    for (const char* c = CPLGetLastErrorMsg(); *c != '\0' && reason.size() < 200; ++c) {
        reason += (*c >= ' ' && *c <= '~') ? *c : ' ';
    }
    return reason.empty() ? fallback : reason;
}

// The metres one vertical unit of the band stands for; 1 for metres or no unit, with a note for
// a unit not known.
double MetresPerVerticalUnit(GDALRasterBand& band, std::vector<std::string>& notes)
{
    std::string unit = band.GetUnitType();
    std::transform(unit.begin(), unit.end(), unit.begin(), [](unsigned char c) { return std::tolower(c); });
    if (unit.empty() || unit == "m" || unit == "metre" || unit == "meter" || unit == "metres" || unit == "meters") {
        return 1.0;
    }
    if (unit == "ft" || unit == "foot" || unit == "feet" || unit == "international foot") return kMetresPerFoot;
    if (unit == "us-ft" || unit == "ftus" || unit == "us survey foot") return kMetresPerSurveyFoot;
    notes.push_back("the heights' unit '" + unit.substr(0, 24) + "' is not known: taken as metres");
    return 1.0;
}

// The size of one cell of the file along its columns and its rows, in metres. False, with the
// reason, for a rotated grid.
bool CellSizeMetres(GDALDataset& dataset, const CellRegion& region, double* along, double* across,
                    std::vector<std::string>& notes, std::string* error)
{
    double transform[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    if (dataset.GetGeoTransform(transform) != CE_None) {
        notes.push_back("the file has no georeferencing: a cell is taken as 1 metre (--cell sets it)");
        *along = *across = 1.0;
        return true;
    }
    if (transform[2] != 0.0 || transform[4] != 0.0) {
        *error = "the file's grid is rotated against its coordinates: warp it to a north-up grid first (gdalwarp)";
        return false;
    }
    const OGRSpatialReference* reference = dataset.GetSpatialRef();
    if (reference != nullptr && reference->IsGeographic()) {
        // Degrees (or another angle unit) converted at the latitude of the region's centre.
        const double degreesPerUnit = reference->GetAngularUnits() * 180.0 / kPi;
        const double centreRow = region.row + region.height / 2.0;
        const double centreColumn = region.column + region.width / 2.0;
        const double latitude = (transform[3] + centreColumn * transform[4] + centreRow * transform[5]) * degreesPerUnit;
        double perLongitude = 0.0;
        double perLatitude = 0.0;
        MetresPerDegree(latitude, &perLongitude, &perLatitude);
        *along = std::fabs(transform[1]) * degreesPerUnit * perLongitude;
        *across = std::fabs(transform[5]) * degreesPerUnit * perLatitude;
        return true;
    }
    double metresPerUnit = 1.0;
    if (reference != nullptr && reference->IsProjected()) {
        metresPerUnit = reference->GetLinearUnits();
    } else {
        notes.push_back("the file names no coordinate system: its cell size is taken as metres");
    }
    *along = std::fabs(transform[1]) * metresPerUnit;
    *across = std::fabs(transform[5]) * metresPerUnit;
    return true;
}

// GDAL's progress callback over ours.
int GdalProgress(double done, const char*, void* context)
{
    const auto& progress = *static_cast<const ImportProgress*>(context);
    if (progress) progress("reading", done);
    return TRUE;
}

// Reads one band's window into count doubles at the output size.
bool ReadWindow(GDALRasterBand& band, const CellRegion& region, int width, int height, GDALDataType type, void* out,
                const ImportProgress* progress)
{
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    const bool shrinking = width < region.width && height < region.height;
    extra.eResampleAlg = shrinking ? GRIORA_Average : GRIORA_Bilinear;
    if (progress != nullptr) {
        extra.pfnProgress = GdalProgress;
        extra.pProgressData = const_cast<ImportProgress*>(progress);
    }
    return band.RasterIO(GF_Read, region.column, region.row, region.width, region.height, out, width, height, type, 0,
                         0, &extra) == CE_None;
}

// The colour map from a picture taken to cover the elevation file's whole extent: the same share
// of it as the region is of the file, resampled to width x height.
bool ReadColourPicture(const std::string& path, const CellRegion& region, int fileWidth, int fileHeight, int width,
                       int height, std::vector<uint8_t>* colour, std::string* error)
{
    std::unique_ptr<GDALDataset> picture(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!picture || picture->GetRasterCount() < 1) {
        *error = "the colour picture cannot be read: " + GdalReason("not a picture GDAL knows");
        return false;
    }
    const int pictureWidth = picture->GetRasterXSize();
    const int pictureHeight = picture->GetRasterYSize();
    CellRegion share;
    share.column = static_cast<int>(std::floor(static_cast<double>(region.column) * pictureWidth / fileWidth));
    share.row = static_cast<int>(std::floor(static_cast<double>(region.row) * pictureHeight / fileHeight));
    share.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(region.width) * pictureWidth / fileWidth)));
    share.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(region.height) * pictureHeight / fileHeight)));
    share.width = std::min(share.width, pictureWidth - share.column);
    share.height = std::min(share.height, pictureHeight - share.row);
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    colour->assign(cells * kRgb, 0);
    std::vector<uint8_t> channel(cells);
    GDALRasterBand* first = picture->GetRasterBand(1);
    GDALColorTable* palette = picture->GetRasterCount() == 1 ? first->GetColorTable() : nullptr;
    for (int c = 0; c < kRgb; ++c) {
        const int bandNumber = picture->GetRasterCount() >= kRgb ? c + 1 : 1;
        if (c > 0 && bandNumber == 1) {
            // One band: grey, or a palette looked up below.
            for (std::size_t i = 0; i < cells; ++i) (*colour)[i * kRgb + c] = (*colour)[i * kRgb];
            continue;
        }
        if (!ReadWindow(*picture->GetRasterBand(bandNumber), share, width, height, GDT_Byte, channel.data(), nullptr)) {
            *error = "the colour picture cannot be read: " + GdalReason("a read failed");
            return false;
        }
        for (std::size_t i = 0; i < cells; ++i) (*colour)[i * kRgb + c] = channel[i];
    }
    if (palette != nullptr) {
        for (std::size_t i = 0; i < cells; ++i) {
            GDALColorEntry entry;
            if (palette->GetColorEntryAsRGB((*colour)[i * kRgb], &entry)) {
                (*colour)[i * kRgb] = static_cast<uint8_t>(entry.c1);
                (*colour)[i * kRgb + 1] = static_cast<uint8_t>(entry.c2);
                (*colour)[i * kRgb + 2] = static_cast<uint8_t>(entry.c3);
            }
        }
    }
    return true;
}

// The tint of an elevation: water at or below sea level, else the ramp between its stops.
std::array<double, 3> Tint(double metres)
{
    if (metres <= kWater.metres) return kWater.colour;
    const std::size_t count = sizeof(kTint) / sizeof(kTint[0]);
    if (metres >= kTint[count - 1].metres) return kTint[count - 1].colour;
    std::size_t upper = 1;
    while (kTint[upper].metres < metres) ++upper;
    const TintStop& low = kTint[upper - 1];
    const TintStop& high = kTint[upper];
    const double share = (metres - low.metres) / (high.metres - low.metres);
    std::array<double, 3> colour{};
    for (int c = 0; c < kRgb; ++c) colour[c] = low.colour[c] + share * (high.colour[c] - low.colour[c]);
    return colour;
}

// Writes text to path whole; false when it cannot.
bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << text;
    stream.close();
    return static_cast<bool>(stream);
}

} // namespace

void MetresPerDegree(double latitudeDegrees, double* alongLongitude, double* alongLatitude)
{
    const double latitude = latitudeDegrees * kPi / 180.0;
    const double sine = std::sin(latitude);
    const double w = 1.0 - kEccentricitySquared * sine * sine;
    const double primeVertical = kEquatorMetres / std::sqrt(w);
    const double meridional = kEquatorMetres * (1.0 - kEccentricitySquared) / (w * std::sqrt(w));
    *alongLongitude = primeVertical * std::cos(latitude) * kPi / 180.0;
    *alongLatitude = meridional * kPi / 180.0;
}

double HeightStepFor(double leastMetres, double mostMetres)
{
    const double span = mostMetres - leastMetres;
    constexpr double kMantissas[] = {1.0, 2.0, 5.0};
    for (double power = kLeastHeightStep;; power *= 10.0) {
        for (double mantissa : kMantissas) {
            const double step = mantissa * power;
            if (span / step <= kMostHeightValue) return step;
        }
    }
}

bool FillMissingCells(std::vector<double>& heights, std::vector<uint8_t>& missing, int width, int height)
{
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x; };
    std::vector<std::size_t> layer;
    std::vector<uint8_t> queued(missing.size(), 0);
    auto queueNeighbours = [&](int x, int y, std::vector<std::size_t>& into) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                const std::size_t n = at(nx, ny);
                if (missing[n] && !queued[n]) {
                    queued[n] = 1;
                    into.push_back(n);
                }
            }
        }
    };
    bool anyKnown = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!missing[at(x, y)]) {
                anyKnown = true;
                queueNeighbours(x, y, layer);
            }
        }
    }
    if (!anyKnown) return false;
    std::vector<double> values;
    while (!layer.empty()) {
        // Each cell of the layer from the cells known before it, so the order within does not matter.
        values.assign(layer.size(), 0.0);
        for (std::size_t k = 0; k < layer.size(); ++k) {
            const int x = static_cast<int>(layer[k] % static_cast<std::size_t>(width));
            const int y = static_cast<int>(layer[k] / static_cast<std::size_t>(width));
            double sum = 0.0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height || missing[at(nx, ny)]) continue;
                    sum += heights[at(nx, ny)];
                    ++count;
                }
            }
            values[k] = count > 0 ? sum / count : 0.0;
        }
        for (std::size_t k = 0; k < layer.size(); ++k) {
            heights[layer[k]] = values[k];
            missing[layer[k]] = 0;
        }
        std::vector<std::size_t> next;
        for (std::size_t cell : layer) {
            queueNeighbours(static_cast<int>(cell % static_cast<std::size_t>(width)),
                            static_cast<int>(cell / static_cast<std::size_t>(width)), next);
        }
        layer.swap(next);
    }
    return true;
}

std::vector<uint8_t> TintAndShade(const std::vector<double>& heights, int width, int height, double cellMetres)
{
    std::vector<uint8_t> colour(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kRgb);
    const auto sample = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return heights[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Horn's slope: the weighted differences across the 3 x 3 window; rows run south.
            const double east = ((sample(x + 1, y - 1) + 2.0 * sample(x + 1, y) + sample(x + 1, y + 1)) -
                                 (sample(x - 1, y - 1) + 2.0 * sample(x - 1, y) + sample(x - 1, y + 1))) /
                                (8.0 * cellMetres);
            const double north = ((sample(x - 1, y - 1) + 2.0 * sample(x, y - 1) + sample(x + 1, y - 1)) -
                                  (sample(x - 1, y + 1) + 2.0 * sample(x, y + 1) + sample(x + 1, y + 1))) /
                                 (8.0 * cellMetres);
            const double length = std::sqrt(east * east + north * north + 1.0);
            const double lit = std::max(0.0, (-east * kLightEast - north * kLightNorth + kLightUp) / length);
            const double light = std::min(kMostBrightening, kAmbient + (1.0 - kAmbient) * lit / kLightUp);
            const std::array<double, 3> tint = Tint(sample(x, y));
            uint8_t* out = &colour[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * kRgb];
            for (int c = 0; c < kRgb; ++c) out[c] = static_cast<uint8_t>(std::clamp(std::lround(tint[c] * light), 0L, 255L));
        }
    }
    return colour;
}

bool ImportElevation(const ImportRequest& request, ImportResult* result, std::string* error,
                     const ImportProgress& progress)
{
    namespace fs = std::filesystem;
    *result = ImportResult();
    std::error_code problem;
    // GDAL's virtual paths (/vsizip/ and the like) are GDAL's to open; anything else must open as a
    // regular file, so a pipe or a device is never waited on.
    if (request.elevationPath.rfind("/vsi", 0) != 0) {
        OpenedFile file;
        FileProblem fileProblem;
        if (!OpenRegularFile(request.elevationPath, &file, &fileProblem)) {
            *error = fileProblem.refusal == FileRefusal::kMissing ? "there is no such elevation file"
                                                                   : "the elevation file " + FileProblemText(fileProblem);
            return false;
        }
    }
    for (const char* name : kBitmapNames) {
        if (fs::exists(fs::path(request.outputFolder) / name, problem)) {
            *error = std::string("the folder holds ") + name +
                     ", which flyscape reads before the PNG maps written here: choose another folder";
            return false;
        }
    }
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    struct PopHandler {
        ~PopHandler() { CPLPopErrorHandler(); }
    } popHandler;
    CPLErrorReset();
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(request.elevationPath.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!dataset || dataset->GetRasterCount() < 1) {
        *error = "the elevation file cannot be read: " + GdalReason("not a raster GDAL knows");
        return false;
    }
    const int fileWidth = dataset->GetRasterXSize();
    const int fileHeight = dataset->GetRasterYSize();
    CellRegion region = request.region;
    if (region.width == 0) region = {0, 0, fileWidth, fileHeight};
    if (region.column < 0 || region.row < 0 || region.width < 1 || region.height < 1 ||
        region.column > fileWidth - region.width || region.row > fileHeight - region.height) {
        *error = "the region lies outside the file's " + std::to_string(fileWidth) + " x " +
                 std::to_string(fileHeight) + " cells";
        return false;
    }
    if (dataset->GetRasterCount() > 1) {
        result->notes.push_back("the file has " + std::to_string(dataset->GetRasterCount()) +
                                " bands: the first is taken as the heights");
    }

    // Square cells: the finer of the file's two cell sizes, or what the longest side asks for.
    double along = request.cellMetres;
    double across = request.cellMetres;
    if (request.cellMetres <= 0.0 && !CellSizeMetres(*dataset, region, &along, &across, result->notes, error)) {
        return false;
    }
    if (!(along > 0.0 && across > 0.0 && std::isfinite(along) && std::isfinite(across))) {
        *error = "the file's cell size is not a positive length";
        return false;
    }
    const double regionWidthMetres = region.width * along;
    const double regionHeightMetres = region.height * across;
    double cell = std::min(along, across);
    if (request.longestSide > 0) cell = std::max(regionWidthMetres, regionHeightMetres) / request.longestSide;
    auto sideFor = [&cell](double metres) { return std::max(1L, std::lround(metres / cell)); };
    if (std::max(sideFor(regionWidthMetres), sideFor(regionHeightMetres)) > kMostImportSide) {
        const long wanted = std::max(sideFor(regionWidthMetres), sideFor(regionHeightMetres));
        cell = std::max(regionWidthMetres, regionHeightMetres) / kMostImportSide;
        result->notes.push_back(std::to_string(wanted) + " cells on the longer side are more than flyscape flies: "
                                "written at " + std::to_string(kMostImportSide) + " (--size sets it)");
    }
    const int width = static_cast<int>(sideFor(regionWidthMetres));
    const int height = static_cast<int>(sideFor(regionHeightMetres));
    if (width < kLeastImportSide || height < kLeastImportSide) {
        *error = "the region makes " + std::to_string(width) + " x " + std::to_string(height) +
                 " cells, fewer than the " + std::to_string(kLeastImportSide) +
                 " on a side flyscape flies (a larger region or --size)";
        return false;
    }
    if (cell < kLeastCellMetres || cell > kMostCellMetres) {
        *error = "a cell would measure " + std::to_string(cell) + " metres, outside what the proportions file holds";
        return false;
    }

    // The heights in metres, at the output size.
    GDALRasterBand& band = *dataset->GetRasterBand(1);
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<double> heights(cells);
    if (!ReadWindow(band, region, width, height, GDT_Float64, heights.data(), &progress)) {
        *error = "the elevation file cannot be read: " + GdalReason("a read failed");
        return false;
    }
    int hasNoData = FALSE;
    const double noData = band.GetNoDataValue(&hasNoData);
    int hasScale = FALSE;
    int hasOffset = FALSE;
    const double scale = band.GetScale(&hasScale);
    const double offset = band.GetOffset(&hasOffset);
    const double metresPerUnit = MetresPerVerticalUnit(band, result->notes);
    std::vector<uint8_t> missing(cells, 0);
    for (std::size_t i = 0; i < cells; ++i) {
        const double raw = heights[i];
        const double metres = ((hasScale ? scale : 1.0) * raw + (hasOffset ? offset : 0.0)) * metresPerUnit;
        if ((hasNoData && raw == noData) || !std::isfinite(metres) || std::fabs(metres) > kMostPlausibleMetres) {
            missing[i] = 1;
            ++result->noDataCells;
        } else {
            heights[i] = metres;
        }
    }
    if (progress) progress("filling", 0.0);
    if (result->noDataCells > 0 && !FillMissingCells(heights, missing, width, height)) {
        *error = "every cell of the region lacks a height (no data)";
        return false;
    }

    // The 16-bit heights and what one step of them measures.
    const auto [least, most] = std::minmax_element(heights.begin(), heights.end());
    result->leastMetres = *least;
    result->mostMetres = *most;
    const double step = HeightStepFor(*least, *most);
    result->proportions.cellMetres = cell;
    result->proportions.heightMetres = step;
    result->proportions.baseMetres = std::floor(*least / step) * step;
    std::vector<uint16_t> samples(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        const double value = std::round((heights[i] - result->proportions.baseMetres) / step);
        samples[i] = static_cast<uint16_t>(std::clamp(value, 0.0, kMostHeightValue));
    }

    if (progress) progress("colouring", 0.0);
    std::vector<uint8_t> colour;
    if (request.colourPath.empty()) {
        colour = TintAndShade(heights, width, height, cell);
    } else if (!ReadColourPicture(request.colourPath, region, fileWidth, fileHeight, width, height, &colour, error)) {
        return false;
    }

    // The three files under passing names first, then renamed into place together.
    if (progress) progress("writing", 0.0);
    const fs::path folder(request.outputFolder);
    fs::create_directories(folder, problem);
    const fs::path heightPath = folder / kHeightName;
    const fs::path colourPath = folder / kColourName;
    const fs::path proportionsPath = folder / kProportionsFileName;
    const fs::path parts[] = {heightPath.string() + kPartSuffix, colourPath.string() + kPartSuffix,
                              proportionsPath.string() + kPartSuffix};
    const bool written = WritePng16File(parts[0].string(), samples.data(), width, height) &&
                         WritePngFile(parts[1].string(), colour.data(), width, height, kRgb) &&
                         WriteText(parts[2].string(), FormatProportions(result->proportions));
    if (written) {
        fs::rename(parts[0], heightPath, problem);
        if (!problem) fs::rename(parts[1], colourPath, problem);
        if (!problem) fs::rename(parts[2], proportionsPath, problem);
    }
    if (!written || problem) {
        for (const fs::path& part : parts) fs::remove(part, problem);
        *error = "the maps cannot be written into " + folder.string();
        return false;
    }
    result->width = width;
    result->height = height;
    return true;
}
