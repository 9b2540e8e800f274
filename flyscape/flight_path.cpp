// Writing and reading recorded flights, one frame per line. The reader takes only what a flight can
// produce and keeps each number at the precision the writer writes, so a frame it reads is written
// back as the same line and read again as the same frame.
#include "flyscape/flight_path.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "flyscape/camera.h"
#include "formats/printable_text.h"
#include "formats/regular_file.h"

namespace {

// The fields of a frame's line (the last, the exaggeration, may be left out: it is then 1), and
// how many of the first are numbers.
constexpr int kFields = 9;
constexpr int kMostFields = 10;
constexpr int kNumbers = 6;

// A flight file holds at most this many bytes: over a million frames, hours of flight.
constexpr uint64_t kMostFlightFileBytes = 64ull * 1024 * 1024;
// The longest word taken as a number (a recorded number has at most a dozen characters).
constexpr std::size_t kLongestNumber = 64;
// The byte-order mark an editor may put before UTF-8 text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// What separates the words of a line.
constexpr std::string_view kSpaces = " \t\v\f\r";

// One number field: its name in messages, its bounds, and the steps the writer writes it in.
struct NumberField {
    const char* name;
    double least;
    double most;
    double steps; // per unit: 1000 for three decimals
};

// x, y, altitude, heading, pitch, distance. The heading has no bounds: any finite angle is taken
// and brought within one turn.
const NumberField kNumberFields[kNumbers] = {
    {"x", -kMostPosition, kMostPosition, 1000.0},
    {"y", -kMostPosition, kMostPosition, 1000.0},
    {"altitude", 0.0, kMostAltitude, 100.0},
    {"heading", 0.0, 0.0, 100000.0},
    {"pitch", -kMostPitch, kMostPitch, 10000.0},
    {"distance", kLeastDrawDistance, kMostDrawDistance, 1.0},
};
constexpr int kHeading = 3;
// The exaggeration, when given: two decimals, within the free view's bounds.
const NumberField kExaggerationField = {"exaggeration", 0.1, 20.0, 100.0};

// The whole word as a number other than NaN (infinities and out-of-range values are left to the
// bounds); false for anything else.
bool ParseNumber(std::string_view word, double* value)
{
    if (word.empty() || word.size() > kLongestNumber) {
        return false;
    }
    char text[kLongestNumber + 1] = {};
    std::copy(word.begin(), word.end(), text);
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(text, &end);
    // A value too small for a double (1e-320, say) is a fine zero; errno says no more than that.
    return end == text + word.size() && !std::isnan(*value);
}

// value rounded to the field's steps (halves away from zero).
double InSteps(double value, const NumberField& field)
{
    return std::round(value * field.steps) / field.steps;
}

// The heading within one turn, in the writer's steps; one that rounds up to a whole turn is 0.
double RecordedHeading(double heading)
{
    const NumberField& field = kNumberFields[kHeading];
    const double stepped = InSteps(HeadingInOneTurn(heading), field);
    return stepped < kOneTurn ? stepped : InSteps(stepped - kOneTurn, field);
}

// value held within the field's bounds; the least bound for a value that is no number.
double Bounded(double value, const NumberField& field)
{
    return value >= field.least ? std::min(value, field.most) : field.least;
}

// A bound as a message shows it: whole numbers without decimals.
std::string BoundText(double bound)
{
    char text[32];
    std::snprintf(text, sizeof(text), bound == std::round(bound) ? "%.0f" : "%g", bound);
    return text;
}

// One of two words: true for the first, false for the second; anything else fails.
bool ParseChoice(std::string_view word, const char* first, const char* second, bool* value)
{
    *value = word == first;
    return word == first || word == second;
}

// The word quoted for a message.
std::string Quoted(std::string_view word)
{
    std::string quoted(1, '\'');
    quoted += PrintableText(word);
    quoted += '\'';
    return quoted;
}

// The words of a line, at most kMostFields of them, and whether more follow.
int SplitWords(std::string_view line, std::string_view (&words)[kMostFields], bool* more)
{
    int count = 0;
    *more = false;
    std::size_t at = line.find_first_not_of(kSpaces);
    while (at != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(kSpaces, at), line.size());
        if (count == kMostFields) {
            *more = true;
            break;
        }
        words[count++] = line.substr(at, end - at);
        at = line.find_first_not_of(kSpaces, end);
    }
    return count;
}

// The frame of one line's words (count of them), or the reason it is none (after "NAME:LINE: ").
bool ParseFrame(const std::string_view (&words)[kMostFields], int count, PathFrame* frame, std::string* error)
{
    double numbers[kNumbers] = {};
    for (int i = 0; i < kNumbers; ++i) {
        const NumberField& field = kNumberFields[i];
        if (!ParseNumber(words[i], &numbers[i])) {
            *error = "the " + std::string(field.name) + " " + Quoted(words[i]) + " is not a number";
            return false;
        }
        if (i == kHeading) {
            if (!std::isfinite(numbers[i])) {
                *error = "the heading " + Quoted(words[i]) + " is not a finite angle";
                return false;
            }
            numbers[i] = RecordedHeading(numbers[i]);
            continue;
        }
        if (!(numbers[i] >= field.least && numbers[i] <= field.most)) {
            *error = "the " + std::string(field.name) + " " + PrintableText(words[i]) + " is outside " +
                     BoundText(field.least) + ".." + BoundText(field.most);
            return false;
        }
        numbers[i] = InSteps(numbers[i], field);
    }
    frame->camera.x = numbers[0];
    frame->camera.y = numbers[1];
    frame->camera.altitude = static_cast<float>(numbers[2]);
    frame->camera.heading = static_cast<float>(numbers[3]);
    frame->camera.pitch = static_cast<float>(numbers[4]);
    frame->settings.distance = static_cast<float>(numbers[5]);
    if (!ParseChoice(words[6], "watercolour", "voxel", &frame->watercolour)) {
        *error = "the look is voxel or watercolour, not " + Quoted(words[6]);
        return false;
    }
    if (!ParseChoice(words[7], "on", "off", &frame->settings.levelOfDetail)) {
        *error = "the detail is on or off, not " + Quoted(words[7]);
        return false;
    }
    if (!ParseChoice(words[8], "wrap", "clamp", &frame->settings.wrapEdges)) {
        *error = "the edge is wrap or clamp, not " + Quoted(words[8]);
        return false;
    }
    frame->settings.exaggeration = 1.0f;
    if (count > kFields) {
        const NumberField& field = kExaggerationField;
        double value = 0.0;
        if (!ParseNumber(words[kFields], &value)) {
            *error = "the exaggeration " + Quoted(words[kFields]) + " is not a number";
            return false;
        }
        value = InSteps(value, field);
        if (!(value >= field.least && value <= field.most)) {
            *error = "the exaggeration " + PrintableText(words[kFields]) + " is outside " + BoundText(field.least) +
                     ".." + BoundText(field.most);
            return false;
        }
        frame->settings.exaggeration = static_cast<float>(value);
    }
    return true;
}

} // namespace

// Each number held within what the reader takes and written in its steps: fixed decimals, enough
// for a cell's thousandth and a heading's hundred-thousandth.
std::string PathLine(const PathFrame& frame)
{
    const double values[kNumbers] = {frame.camera.x, frame.camera.y, frame.camera.altitude, frame.camera.heading,
                                     frame.camera.pitch, frame.settings.distance};
    double written[kNumbers] = {};
    for (int i = 0; i < kNumbers; ++i) {
        const NumberField& field = kNumberFields[i];
        written[i] = i == kHeading ? RecordedHeading(values[i]) : InSteps(Bounded(values[i], field), field);
    }
    char line[160];
    int length = std::snprintf(line, sizeof(line), "%.3f %.3f %.2f %.5f %.4f %.0f %s %s %s", written[0], written[1],
                               written[2], written[3], written[4], written[5], frame.watercolour ? "watercolour" : "voxel",
                               frame.settings.levelOfDetail ? "on" : "off", frame.settings.wrapEdges ? "wrap" : "clamp");
    // The exaggeration only where it is not 1, so a line of a flight without it stays as it was.
    const double exaggeration = InSteps(Bounded(frame.settings.exaggeration, kExaggerationField), kExaggerationField);
    if (exaggeration != 1.0 && length > 0 && static_cast<std::size_t>(length) < sizeof(line)) {
        std::snprintf(line + length, sizeof(line) - static_cast<std::size_t>(length), " %.2f", exaggeration);
    }
    return line;
}

// Two comment lines.
std::string PathHeader()
{
    return "# flyscape flight path: one line per frame\n"
           "# x y altitude heading pitch distance look detail edge [exaggeration]\n";
}

// The file's text read once, then the parser over it.
bool ReadFlightPath(const std::string& path, std::vector<PathFrame>* frames, std::string* error)
{
    std::string text;
    FileProblem problem;
    if (!ReadWholeFile(path, kMostFlightFileBytes, &text, &problem)) {
        frames->clear();
        *error = PrintableText(path, kMostNameBytes) + ": " + FileProblemText(problem) +
                 (problem.refusal == FileRefusal::kTooLarge ? " (a flight file holds at most about a million frames)" : "");
        return false;
    }
    return ParseFlightPath(text, path, frames, error);
}

// Line by line; the first bad one stops the reading.
bool ParseFlightPath(std::string_view text, const std::string& name, std::vector<PathFrame>* frames, std::string* error)
{
    frames->clear();
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const std::string shownName = PrintableText(name, kMostNameBytes);
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t first = line.find_first_not_of(kSpaces);
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        const std::string where = shownName + ":" + std::to_string(number) + ": ";
        std::string_view words[kMostFields];
        bool more = false;
        const int count = SplitWords(line, words, &more);
        if (count < kFields || more) {
            *error = where + "a frame has " + std::to_string(kFields) + " fields (x y altitude heading pitch distance "
                     "look detail edge) and may have a 10th (exaggeration), this line has " +
                     std::to_string(count + (more ? 1 : 0)) + (more ? " or more" : "");
            frames->clear();
            return false;
        }
        PathFrame frame;
        if (!ParseFrame(words, count, &frame, error)) {
            *error = where + *error;
            frames->clear();
            return false;
        }
        frames->push_back(frame);
    }
    if (frames->empty()) {
        *error = shownName + ": holds no frame";
        return false;
    }
    return true;
}
