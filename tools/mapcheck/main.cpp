// mapcheck: tells a user what voxelscape, paintscape and flyscape will make of their maps,
// reading them through the programs' own loading code, and can write the resulting grids as PNG
// images with the flight path on them. The command line and its messages live here;
// the findings in report.*, the pictures in grid_pictures.*.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "flyscape/fly_maps.h"
#include "gorsk/command_line.h"
#include "tools/mapcheck/grid_pictures.h"
#include "tools/mapcheck/report.h"

namespace {

// Reads the command line into a Request, settles which two pictures are meant, has CheckMaps
// examine them and prints the report. If a picture folder was named, the grids are then written
// from the same MapCheck, so report, pictures and exit status all rest on one reading of the maps.
// Parsing just records what it finds; main acts on it in a fixed order: help, version,
// command-line error, then the check itself.
constexpr std::string_view kPngPrefix = "--png="; // the option with its folder in the same word

const char kHelp[] =
    "Usage: gorsk-mapcheck [--png FOLDER] [FOLDER | HEIGHT COLOR]\n"
    "\n"
    "Checks the two pictures that voxelscape and paintscape fly over, height.bmp and\n"
    "color.bmp, and tells what the programs will make of them. The pictures are read\n"
    "by the same code the programs use, so what you see here is what they will draw.\n"
    "A folder's maps are found as flyscape finds them: height.bmp or height.png, and\n"
    "color.bmp, colour.bmp, color.png or colour.png (bitmaps first); PNG maps are read\n"
    "as flyscape's classic view (P) reads them, and the check says whether flyscape's\n"
    "free view flies the pair.\n"
    "\n"
    "  gorsk-mapcheck              check the maps in this folder\n"
    "  gorsk-mapcheck maps         check the maps in the folder maps\n"
    "  gorsk-mapcheck hills.bmp paint.bmp\n"
    "                              check any two pictures, the height map first\n"
    "  --png FOLDER                also write FOLDER/height-grid.png (the heights as\n"
    "                              grey, white is high) and FOLDER/color-grid.png (the\n"
    "                              ground colours): the grids the programs will draw,\n"
    "                              with the camera's flight path over them in magenta\n"
    "  -h, --help                  show this help\n"
    "  --version                   show the version\n"
    "\n"
    "What the programs expect (flyscape's free view takes maps of any size from 64 x 64\n"
    "to 8192 x 8192 pixels; its classic view reads them as the programs do):\n"
    "  - Windows bitmaps (.bmp) of 513 x 513 pixels. The map has 513 x 513 cells: a\n"
    "    smaller picture leaves the value 255 past its right and bottom edges (a\n"
    "    512 x 512 picture raises a wall along the far edges), and pixels past 513\n"
    "    are ignored, not scaled.\n"
    "  - height.bmp: the red channel is the height, 0 (low) to 255 (high); green and\n"
    "    blue are ignored, so a greyscale picture works.\n"
    "  - color.bmp: the colour of the ground in each cell.\n"
    "  - A missing or unreadable height.bmp gives a flat terrain at height 255; a\n"
    "    missing or unreadable color.bmp gives white ground.\n"
    "\n"
    "What the flight will show: gorsk-mapcheck also warns when a larger picture loses most\n"
    "of its area past the 513 x 513 pixels the grids read (it names the columns and\n"
    "rows kept and dropped), when paintscape's layered painting would turn half the\n"
    "colour map or more to plain white (every channel of 114 or more saturates;\n"
    "voxelscape draws the colours as they are), and when the camera's closed path\n"
    "passes over ground at height 255, a wall in the picture or cells past its edge\n"
    "(it names the headings and cells).\n"
    "\n"
    "Exit status: 0 when both maps can be read (warnings may still be printed; PNG maps\n"
    "by flyscape alone), 1 when either cannot, 2 when the command line is wrong or a PNG\n"
    "cannot be written.\n";

// What the command line asks for.
struct Request {
    // Help and version are remembered instead of answered during parsing, so they work wherever
    // they stand among the arguments.
    bool help = false;
    bool version = false;
    std::string pngFolder;          // "" when no PNG is wanted
    std::vector<std::string> paths; // 0, 1 (a folder) or 2 (two pictures)
    // Empty means the line was understood. Parsing goes on after an error, so with two wrong
    // options the sentence names the later one.
    std::string error;              // a sentence for a wrong command line
};

// Reads the arguments; an error leaves a sentence saying what to type instead.
Request ReadArguments(int argc, char** argv)
{
    Request request;
    // Set by "--"; from then on each argument is a name, which allows folders and pictures whose
    // names begin with a dash.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An empty argument and a lone "-" count as names, not as options.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            request.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            request.help = true;
        } else if (argument == "--version") {
            request.version = true;
        } else if (argument == "--png" && i + 1 < argc) {
            // The next argument is taken as the folder whatever it looks like, even with a leading
            // dash, and the increment keeps it from being read again as a name.
            request.pngFolder = argv[++i];
        } else if (argument.starts_with(kPngPrefix) && argument.size() > kPngPrefix.size()) {
            // The size test leaves a bare "--png=" to the branch below. With "--png=out" the six
            // characters of the prefix are cut and "out" remains.
            request.pngFolder = argument.substr(kPngPrefix.size());
        } else if (argument == "--png" || argument == "--png=") {
            // A plain "--png" gets this far just when it is the last argument, as the earlier
            // branch takes it whenever something follows.
            request.error = "--png needs the folder to write the pictures into, for example: gorsk-mapcheck --png out";
        } else {
            request.error = "unknown option '" + argument + "'";
        }
    }
    // An option error found earlier is kept in preference to this one. Counting waits until the
    // loop is done so that the message can give the full number of names.
    if (request.error.empty() && request.paths.size() > 2) {
        request.error = "too many names (" + std::to_string(request.paths.size()) +
                        "): give one folder, or the height picture and then the colour picture";
    }
    return request;
}

// The two picture paths the request names: a folder's maps as flyscape finds them, where it finds
// them, else the programs' own names there; false with a sentence when a single name is no folder.
bool MapPaths(const Request& request, std::string* heightPath, std::string* colorPath, std::string* error)
{
    if (request.paths.size() == 2) {
        *heightPath = request.paths[0];
        *colorPath = request.paths[1];
        return true;
    }
    const std::filesystem::path folder = request.paths.empty() ? std::filesystem::path(".") : std::filesystem::path(request.paths[0]);
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) {
        const bool exists = std::filesystem::exists(folder, ignored);
        *error = exists ? "'" + folder.string() + "' is a file, not a folder. Give the folder that holds height.bmp "
                                                  "and color.bmp, or both pictures: gorsk-mapcheck HEIGHT.bmp COLOR.bmp"
                        : "there is no folder '" + folder.string() + "'. Give the folder that holds height.bmp "
                                                                     "and color.bmp, or both pictures: gorsk-mapcheck HEIGHT.bmp COLOR.bmp";
        return false;
    }
    const bool here = request.paths.empty();
    std::string foundHeight;
    std::string foundColor;
    std::string missing; // the report says itself what is missing
    FindMapsInFolder(here ? "" : folder.string(), &foundHeight, &foundColor, &missing);
    const auto named = [here, &folder](const std::string& found, const char* name) {
        if (found.empty()) {
            return here ? std::string(name) : (folder / name).string();
        }
        return here ? std::filesystem::path(found).filename().string() : found;
    };
    *heightPath = named(foundHeight, "height.bmp");
    *colorPath = named(foundColor, "color.bmp");
    return true;
}

// Prints a command-line error with the way to the help.
int UsageError(const std::string& sentence)
{
    std::fprintf(stderr, "gorsk-mapcheck: %s\nRun 'gorsk-mapcheck --help' to see how to use it.\n", sentence.c_str());
    return kUsageExitCode;
}

} // namespace

// The report goes to standard output, command-line errors to standard error.
int main(int argc, char** argv)
{
    const Request request = ReadArguments(argc, argv);
    // Comes before the error test, so "--help" together with an unknown option still prints the
    // help and exits with 0.
    if (request.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (request.version) {
        std::printf("gorsk-mapcheck %s\n", kGorskVersion);
        return 0;
    }
    if (!request.error.empty()) {
        return UsageError(request.error);
    }
    std::string heightPath;
    std::string colorPath;
    std::string error;
    // A single name that is no folder ends as a command-line error, before any map is read.
    if (!MapPaths(request, &heightPath, &colorPath, &error)) {
        return UsageError(error);
    }
    MapCheck check;
    CheckMaps(heightPath, colorPath, check);
    // Printed before the pictures are tried, so the findings are out even if writing a PNG fails.
    std::fputs(FormatMapCheck(check).c_str(), stdout);
    if (!request.pngFolder.empty()) {
        std::string heightPicture;
        std::string colorPicture;
        if (!WriteGridPictures(check, request.pngFolder, &heightPicture, &colorPicture, &error)) {
            std::fprintf(stderr, "gorsk-mapcheck: %s. Choose a folder you can write to with --png.\n", error.c_str());
            // A failed picture takes precedence over the result of the check: the exit status is
            // then the command-line one, even if a map could not be read.
            return kUsageExitCode;
        }
        std::printf("pictures: %s (heights, white is high), %s (ground colours), the flight path drawn on both in "
                    "magenta\n",
                    heightPicture.c_str(), colorPicture.c_str());
    }
    // The status comes from the check alone; pictures that were written do not change it.
    return MapCheckExitStatus(check);
}
