// Writing and reading recorded flights, one frame per line.
#include "flyscape/flight_path.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The fields of a frame's line.
constexpr int kFields = 9;

// The whole word as a finite number.
bool ParseNumber(const std::string& word, double* value)
{
    std::size_t used = 0;
    try {
        *value = std::stod(word, &used);
    } catch (...) {
        return false;
    }
    return used == word.size() && std::isfinite(*value);
}

// One of two words: true for the first, false for the second; anything else fails.
bool ParseChoice(const std::string& word, const char* first, const char* second, bool* value)
{
    *value = word == first;
    return word == first || word == second;
}

} // namespace

// Fixed decimals: enough for a cell's thousandth and a heading's hundred-thousandth.
std::string PathLine(const PathFrame& frame)
{
    char line[256];
    std::snprintf(line, sizeof(line), "%.3f %.3f %.2f %.5f %.4f %.0f %s %s %s", frame.camera.x, frame.camera.y,
                  static_cast<double>(frame.camera.altitude), static_cast<double>(frame.camera.heading),
                  static_cast<double>(frame.camera.pitch), static_cast<double>(frame.settings.distance),
                  frame.watercolour ? "watercolour" : "voxel", frame.settings.levelOfDetail ? "on" : "off",
                  frame.settings.wrapEdges ? "wrap" : "clamp");
    return line;
}

// Two comment lines.
std::string PathHeader()
{
    return "# flyscape flight path: one line per frame\n"
           "# x y altitude heading pitch distance look detail edge\n";
}

// The file's text, then the parser.
bool ReadFlightPath(const std::string& path, std::vector<PathFrame>* frames, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseFlightPath(text.str(), path, frames, error);
}

// Line by line; the first bad one stops the reading.
bool ParseFlightPath(const std::string& text, const std::string& name, std::vector<PathFrame>* frames,
                     std::string* error)
{
    frames->clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string word[kFields];
        int count = 0;
        std::string extra;
        while (count < kFields && words >> word[count]) {
            ++count;
        }
        const std::string where = name + ":" + std::to_string(number) + ": ";
        if (count < kFields || words >> extra) {
            *error = where + "a frame has " + std::to_string(kFields) + " fields (x y altitude heading pitch distance "
                     "look detail edge), this line has " + std::to_string(count + (extra.empty() ? 0 : 1)) +
                     (extra.empty() ? "" : " or more");
            return false;
        }
        double numbers[6] = {};
        for (int i = 0; i < 6; ++i) {
            if (!ParseNumber(word[i], &numbers[i])) {
                *error = where + "'" + word[i] + "' is not a number";
                return false;
            }
        }
        PathFrame frame;
        frame.camera.x = numbers[0];
        frame.camera.y = numbers[1];
        frame.camera.altitude = static_cast<float>(numbers[2]);
        frame.camera.heading = static_cast<float>(numbers[3]);
        frame.camera.pitch = static_cast<float>(numbers[4]);
        frame.settings.distance = static_cast<float>(numbers[5]);
        if (frame.settings.distance < kLeastDrawDistance || frame.settings.distance > kMostDrawDistance) {
            *error = where + "the distance " + word[5] + " is outside " + std::to_string(static_cast<int>(kLeastDrawDistance)) +
                     ".." + std::to_string(static_cast<int>(kMostDrawDistance));
            return false;
        }
        if (!ParseChoice(word[6], "watercolour", "voxel", &frame.watercolour)) {
            *error = where + "the look is voxel or watercolour, not '" + word[6] + "'";
            return false;
        }
        if (!ParseChoice(word[7], "on", "off", &frame.settings.levelOfDetail)) {
            *error = where + "the detail is on or off, not '" + word[7] + "'";
            return false;
        }
        if (!ParseChoice(word[8], "wrap", "clamp", &frame.settings.wrapEdges)) {
            *error = where + "the edge is wrap or clamp, not '" + word[8] + "'";
            return false;
        }
        frames->push_back(frame);
    }
    if (frames->empty()) {
        *error = name + ": holds no frame";
        return false;
    }
    return true;
}
