// flyscape's options, read the same way from its own command line and from what a companion tool
// leaves to it.
#include "flyscape/options.h"

#include <cstdlib>
#include <string_view>

#include "flyscape/fly_maps.h"

#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"
#include "voxelscape/voxelscape.h"

namespace {

// The frames --frame takes: the programs' path repeats every lap, so a few laps are plenty.
constexpr int kMostHeldFrame = 100000;
// The largest window side --size takes.
constexpr int kMostWindowSide = 8192;
// The names of the looks.
constexpr const char* kVoxelLookName = "voxel";
// The parser tests a --look value against both names before it picks one, so a further look needs
// its name added to that test, to the choice after it, to the error text and to the usage text.
constexpr const char* kWatercolourLookName = "watercolour";
// A recorded flight to fly: the name, and the name the capture tool knew it by first.
constexpr const char* kReplayOption = "--replay";
// Both spellings go through IsReplayOption, so they fill the same field and a companion tool may
// leave either one.
constexpr const char* kReplayOldOption = "--path";

// The literals join into one string. Its limits and defaults are typed out by hand: the window
// size, the 64 x 64 to 8192 x 8192 maps, the visibility and exaggeration ranges and the mouse rows
// do not follow the constants the parser checks, so a changed constant needs its text changed here
// too.
constexpr const char* kUsage =
    "Usage: flyscape [FOLDER | HEIGHT COLOR] [--size WxH] [--fullscreen] [--classic]\n"
    "                [--look voxel|watercolour] [--frame N] [--horizon ROW] [--shots DIR]\n"
    "                [--visibility N] [--replay FILE] [--exaggeration N] [-h | --help]\n"
    "                [-v | --version]\n"
    "\n"
    "Flies over a height map (red channel = height) and a colour map by hand, in\n"
    "voxelscape's look or paintscape's watercolour look. Maps are Windows bitmaps or PNG\n"
    "pictures from 64 x 64 to 8192 x 8192 pixels: FOLDER holds height.bmp (or .png) and\n"
    "color.bmp (or .png; colour.bmp and colour.png too), and a file named stands for its\n"
    "folder; without either, the current folder's maps are flown, else the installed\n"
    "sample maps. Drop a folder or a pair of files on the window to fly them.\n"
    "\n"
    "  --size WxH     the window's size (default 1024x640)\n"
    "  --fullscreen   full screen on the desktop's own mode (F11 switches)\n"
    "  --classic      start in the two programs' own view, in a window of their size\n"
    "  --look LOOK    voxel (the default) or watercolour: the look the flight starts in\n"
    "  --frame N      with --classic: stop at frame N of the programs' path and hold it\n"
    "                 (the still gorsk-capture makes of frame N)\n"
    "  --horizon ROW  the voxel look's horizon from mouse row ROW (-1 or 0..86) instead of\n"
    "                 the mouse\n"
    "  --shots DIR    where screenshots (F12) and recorded flights (F9) go (default: here);\n"
    "                 a folder that is missing or takes no files is refused at the start\n"
    "  --visibility N how far one sees through the haze: 200 to 64000 cells (default 3000;\n"
    "                 V and B change it in flight)\n"
    "  --replay FILE  fly a recorded flight, then hand the controls back (--path FILE: the same)\n"
    "  --exaggeration N  heights stand N times as tall as the maps' proportions (0.1 to 20,\n"
    "                 default 1; Z and X change it in flight)\n"
    "\n"
    "Keys (H or F1 shows them over the picture):\n"
    "  W/S, Up/Down forward and back     A/D, Left/Right turn     Q/E sideways\n"
    "  R/F, PageUp/PageDown climb and sink   drag the mouse: look   wheel: speed\n"
    "  +/- draw distance   V/B visibility   Tab look   L level of detail\n"
    "  C clamped or wrapped edge   G smooth or blocky ground   Z/X less or more relief\n"
    "  P the programs' own view   Space autopilot   F3 status   F5 read the maps again\n"
    "  F9 record   F11 full screen   F12 screenshot   Escape quit\n";

// True for the name of the replay option, old or new.
bool IsReplayOption(const std::string& name)
{
    // With a std::string on the left, == compares characters, not pointers, and only the exact
    // spelling matches.
    return name == kReplayOption || name == kReplayOldOption;
}

} // namespace

// The usage text.
const char* FlyscapeUsage()
{
    // The text is a string literal that lives as long as the program; the caller must not free it.
    return kUsage;
}

// Options anywhere; at most two other words (a folder, or two map files).
bool ReadFlyscapeOptions(const std::vector<std::string>& words, FlyscapeOptions* options, std::string* error)
{
    // Names are only gathered in the loop and counted after it, so options may stand before,
    // between or after them.
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Worked out before i moves. A branch that takes a value steps i onto it, so the loop
        // never reads that word as an option: in "--horizon -1" the -1 is a value, not an unknown
        // option.
        const bool hasValue = i + 1 < words.size();
        if (word == "--fullscreen") {
            options->fullScreen = true;
        } else if (word == "--classic") {
            options->classic = true;
        } else if (word == "--frame" || word == "--horizon") {
            int value = 0;
            // With no word left, i stays put and the empty text goes on to the parse.
            const std::string text = hasValue ? words[++i] : "";
            const bool frame = word == "--frame";
            const bool parsed = ParseWhole(text, &value);
            // The two options share the parsing but not the range. Frame 0 is refused because a
            // holdFrame of 0 means the path flies on.
            const bool inRange = frame ? value >= 1 && value <= kMostHeldFrame
                                       : value >= kNoMouseRow && value <= kLowestSteeringRow;
            if (!parsed || !inRange) {
                *error = "bad value for " + word + ": " + text +
                         (frame ? " (a frame from 1 to " + std::to_string(kMostHeldFrame) + ")"
                                : " (a mouse row, -1 or 0 to " + std::to_string(kLowestSteeringRow) + ")");
                // Options read before the bad word keep their new values, so after false the
                // struct is only partly filled.
                return false;
            }
            (frame ? options->holdFrame : options->horizonRow) = value;
            // Rows -1 and 0 are both real values, so no row could stand for "not given"; the flag
            // tells instead, and a later --frame leaves it set.
            options->horizonGiven = options->horizonGiven || !frame;
        } else if (word == "--exaggeration") {
            const std::string text = hasValue ? words[++i] : "";
            char* end = nullptr;
            // strtod leaves end at the first character it could not use: "1.5x" stops at the x and
            // is refused below, while "1.5" ends at the text's end.
            const auto value = text.empty() ? 0.0f : static_cast<float>(std::strtod(text.c_str(), &end));
            // The bounds are written as negated comparisons because strtod also reads "nan": every
            // ordered comparison with NaN is false, so the negation refuses it, where value <
            // kLeastExaggeration would let it through.
            if (text.empty() || end != text.c_str() + text.size() || !(value >= kLeastExaggeration) ||
                !(value <= kMostExaggeration)) {
                *error = "bad value for --exaggeration: " + text + " (a number from 0.1 to 20)";
                return false;
            }
            options->exaggeration = value;
        } else if (word == "--visibility") {
            int value = 0;
            const std::string text = hasValue ? words[++i] : "";
            // The parse comes first, so the range is tested only on a number that was read.
            if (!ParseWhole(text, &value) || value < static_cast<int>(kLeastVisibility) ||
                value > static_cast<int>(kMostVisibility)) {
                *error = "bad value for --visibility: " + text + " (cells, " +
                         std::to_string(static_cast<int>(kLeastVisibility)) + " to " +
                         std::to_string(static_cast<int>(kMostVisibility)) + ")";
                return false;
            }
            options->visibility = static_cast<float>(value);
        } else if (word == "--size" || word == "--shots" || word == "--look" || IsReplayOption(word)) {
            if (!hasValue) {
                *error = word + " needs a value";
                return false;
            }
            const std::string& value = words[++i];
            // The sides are written straight into options, even when the range then refuses them:
            // "9000x600" returns false with the width already overwritten.
            if (word == "--size" && !ParseWindowSize(value, &options->width, &options->height)) {
                *error = "bad value for --size: " + value + " (WIDTHxHEIGHT, each side 1 to " +
                         std::to_string(kMostWindowSide) + ", e.g. 1280x720)";
                return false;
            }
            if (word == "--look" && value != kVoxelLookName && value != kWatercolourLookName) {
                *error = "bad value for --look: " + value + " (voxel or watercolour)";
                return false;
            }
            // A flag of its own, since --size 1024x640 equals the defaults and could not be told
            // from no option by the numbers.
            options->sizeGiven = options->sizeGiven || word == "--size";
            if (word == "--shots") {
                options->shotsFolder = value;
            } else if (word == "--look") {
                // Other names were refused above, so whatever is not voxel here is watercolour. A
                // repeated option overwrites the earlier one.
                options->look = value == kVoxelLookName ? Look::kVoxel : Look::kWatercolour;
            } else if (IsReplayOption(word)) {
                options->replayPath = value;
            }
        } else if (word.size() > 1 && word[0] == '-') {
            *error = "unknown option: " + word;
            return false;
        } else {
            // A lone "-" and an empty word also land here and count as names.
            positional.push_back(word);
        }
    }
    // Tested after the loop, so --classic may follow --frame.
    if (options->holdFrame != 0 && !options->classic) {
        *error = "--frame goes with --classic: it holds a frame of the programs' own path";
        return false;
    }
    if (positional.size() > 2) {
        *error = "give a folder of maps or a height and a colour picture, not " + std::to_string(positional.size()) +
                 " names";
        return false;
    }
    // One name is stored as the folder even when it is a file; nothing here looks at the disk.
    // With no names all three paths stay as they were.
    if (positional.size() == 1) {
        options->folder = positional[0];
    } else if (positional.size() == 2) {
        options->heightPath = positional[0];
        options->colorPath = positional[1];
    }
    return true;
}

// The look, the replay and the window size.
bool IsToolOption(const std::string& name)
{
    // Each of these takes a value, the word after it.
    return name == "--look" || name == "--size" || IsReplayOption(name);
}

// "WxH" with both sides 1..kMostWindowSide.
bool ParseWindowSize(const std::string& text, int* width, int* height)
{
    // The split is at the first lower-case x: "1280x720" gives "1280" and "720", while "1280X720"
    // has none and is refused.
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) {
        return false;
    }
    const std::string_view whole = text;
    // Both parses come before the range tests that read their results. For "1280x" the second
    // substr starts exactly at the end, which is allowed and gives an empty view.
    return ParseWhole(whole.substr(0, cross), width) && ParseWhole(whole.substr(cross + 1), height) && *width >= 1 &&
           *height >= 1 && *width <= kMostWindowSide && *height <= kMostWindowSide;
}
