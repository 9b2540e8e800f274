// gorsk-import: the command line of the elevation importer; the import itself lives beside it.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "gorsk/command_line.h"
#include "tools/import/elevation_import.h"

namespace {

// Turns the command line into one ImportRequest, hands it to ImportElevation and reports what came
// back. Arguments are taken left to right in a single pass, so help, version or the first wrong
// argument ends the run where it is met, before any import starts. ImportElevation is given a
// callback that feeds ProgressLine when standard error is a terminal. Errors, notes and progress
// go to standard error, which leaves standard output to the closing summary, the help and the
// version.
constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
// The share of progress between two updates of the terminal's progress line.
constexpr double kProgressStep = 0.01;
constexpr double kPercent = 100.0;

const char kHelp[] =
    "Usage: gorsk-import ELEVATION FOLDER [--colour PICTURE] [--region X,Y,W,H] [--size N] [--cell METRES]\n"
    "\n"
    "Turns a raster elevation file into a maps folder flyscape flies: FOLDER/height.png\n"
    "(16-bit heights), FOLDER/color.png and FOLDER/proportions.txt (what a cell and a\n"
    "height step measure in metres). Reads what GDAL reads: GeoTIFF, SRTM .hgt, ASCII\n"
    "grids (.asc) and many more. Cells are made square; their size comes from the file's\n"
    "georeferencing (degrees are turned into metres at the region's centre latitude).\n"
    "Cells without data are filled from their neighbours and counted.\n"
    "\n"
    "  --colour PICTURE   colour the ground from this photo or map, taken to cover the\n"
    "                     whole elevation file (default: a tint by elevation with hill\n"
    "                     shading)\n"
    "  --region X,Y,W,H   only the W x H cells from column X and row Y of the file\n"
    "  --size N           the longer side of the maps, 64..8192 cells (default: the\n"
    "                     file's own detail, at most 8192)\n"
    "  --cell METRES      the side of one of the file's cells, for a file without\n"
    "                     georeferencing (or to override it)\n"
    "  -h, --help         show this help\n"
    "  -v, --version      show the version\n"
    "\n"
    "Then: flyscape FOLDER\n"
    "\n"
    "Exit status: 0 when the maps were written, 1 when the file cannot be imported, 2\n"
    "when the command line is wrong.\n";

// "X,Y,W,H" as a region of at least one cell.
bool ParseRegion(std::string_view text, CellRegion* region)
{
    // The order of these pointers is the order of the numbers in the text. Fields are filled as
    // they are read, so a false return can leave the region partly changed; main ends the run in
    // that case.
    int* fields[] = {&region->column, &region->row, &region->width, &region->height};
    for (std::size_t i = 0; i < 4; ++i) {
        // The first three numbers end at a comma and the fourth takes all that is left:
        // "1,2,3,4,5" hands "4,5" to ParseWhole as the height.
        const std::size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !ParseWhole(text.substr(0, comma), fields[i])) return false;
        // Steps past the comma as well: "10,20,300,400" has its first comma at 2, so 3 characters
        // go and "20,300,400" remains. The last round has no comma to skip, and one more character
        // would run past the end.
        text.remove_prefix(i < 3 ? comma + 1 : comma);
    }
    // Just the lower limits are tested, because the size of the elevation file is not known at
    // this point.
    return region->column >= 0 && region->row >= 0 && region->width >= 1 && region->height >= 1;
}

// One line on standard error about a wrong command line, and the usage code.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "gorsk-import: %s (see gorsk-import --help)\n", problem.c_str());
    return kUsageExitCode;
}

// A progress line rewritten in place on a terminal; nothing elsewhere.
struct ProgressLine {
    // Tells main whether there is a line on the terminal to wipe.
    bool shown = false;
    std::string stage;
    // Below zero, so that a first call with progress 0 already counts as a full step.
    double last = -1.0;

    void operator()(const char* now, double done)
    {
        // A new stage prints at once, even though its progress may start below the last value.
        // Within a stage, after 0.25 a call with 0.255 is skipped and one with 0.27 is printed.
        // The test against 1.0 lets the line reach 100 % when the last step is a small one.
        if (stage != now || done >= last + kProgressStep || done >= 1.0) {
            // The carriage return goes back to the start of the line, and the fixed widths make
            // the new text cover the old for stage names of up to ten characters.
            std::fprintf(stderr, "\rgorsk-import: %-10s %3.0f %%", now, done * kPercent);
            std::fflush(stderr);
            stage = now;
            last = done;
            shown = true;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    ImportRequest request;
    std::string positional[2];
    int positionalCount = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool takesValue = argument == "--colour" || argument == "--color" || argument == "--region" ||
                                argument == "--size" || argument == "--cell";
        if (argument == "-h" || argument == "--help") {
            std::fputs(kHelp, stdout);
            return kExitWritten;
        }
        if (argument == "-v" || argument == "--version") {
            std::printf("gorsk-import %s\n", kGorskVersion);
            return kExitWritten;
        }
        // Must come before the option branches: each of them reads argv[++i] without a check of
        // its own.
        if (takesValue && i + 1 >= argc) return Usage(std::string(argument) + " wants a value");
        if (argument == "--colour" || argument == "--color") {
            request.colourPath = argv[++i];
        } else if (argument == "--region") {
            if (!ParseRegion(argv[++i], &request.region)) return Usage("--region wants X,Y,W,H: four whole numbers, W and H at least 1");
        } else if (argument == "--size") {
            if (!ParseWhole(argv[++i], &request.longestSide) || request.longestSide < kLeastImportSide ||
                request.longestSide > kMostImportSide) {
                return Usage("--size wants a whole number from " + std::to_string(kLeastImportSide) + " to " +
                             std::to_string(kMostImportSide));
            }
        } else if (argument == "--cell") {
            // The finite test is needed for NaN, which would pass both range comparisons because
            // each is false for it.
            if (!ParseWhole(argv[++i], &request.cellMetres) || !std::isfinite(request.cellMetres) ||
                request.cellMetres < kLeastCellMetres || request.cellMetres > kMostCellMetres) {
                return Usage("--cell wants a length in metres from 0.001 to 1000000");
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            // The echoed text is cut to 40 characters to keep the message short. A lone "-" does
            // not come here; it counts as a name.
            return Usage("unknown option '" + std::string(argument.substr(0, 40)) + "'");
        } else if (positionalCount < 2) {
            positional[positionalCount++] = argv[i];
        } else {
            return Usage("one elevation file and one folder, no more");
        }
    }
    if (positionalCount < 2) return Usage("an elevation file and a folder to write the maps into are needed");
    request.elevationPath = positional[0];
    request.outputFolder = positional[1];

    // Declared outside the callback, which holds a reference to it, so it has to live until
    // ImportElevation returns.
    ProgressLine line;
    ImportProgress progress;
    // When standard error goes to a file or pipe, progress stays an empty function and no control
    // characters end up there.
    if (isatty(STDERR_FILENO)) progress = [&line](const char* stage, double done) { line(stage, done); };
    ImportResult result;
    std::string error;
    const bool imported = ImportElevation(request, &result, &error, progress);
    // Wipes the progress line before anything else is printed, on success and failure alike, so
    // that the next message starts on an empty line.
    if (line.shown) std::fputs("\r\033[K", stderr);
    if (!imported) {
        std::fprintf(stderr, "gorsk-import: %s: %s\n", request.elevationPath.c_str(), error.c_str());
        return kExitFailed;
    }
    for (const std::string& note : result.notes) std::fprintf(stderr, "gorsk-import: note: %s\n", note.c_str());
    if (result.noDataCells > 0) {
        std::fprintf(stderr, "gorsk-import: note: %zu cells had no height and were filled from their neighbours\n",
                     result.noDataCells);
    }
    std::printf("gorsk-import: wrote %s: %d x %d cells of %g m, heights %g to %g m in steps of %g m\n",
                request.outputFolder.c_str(), result.width, result.height, result.proportions.cellMetres,
                result.leastMetres, result.mostMetres, result.proportions.heightMetres);
    return kExitWritten;
}
