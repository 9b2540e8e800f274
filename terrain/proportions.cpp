// The proportions file's reader and writer: a few "key value" lines, each value a plain number held
// to its bounds.
#include "terrain/proportions.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The longest key or value quoted back in a message.
constexpr std::size_t kMostQuoted = 24;

// One key the file may give: where its value goes and the bounds it is held to.
struct ProportionKey {
    const char* name;
    double MapProportions::*field;
    double least;
    double most;
    bool required;
};

const ProportionKey kKeys[] = {
    {"cell-metres", &MapProportions::cellMetres, kLeastCellMetres, kMostCellMetres, true},
    {"height-metres", &MapProportions::heightMetres, kLeastHeightMetres, kMostHeightMetres, true},
    {"base-metres", &MapProportions::baseMetres, -kMostBaseMetres, kMostBaseMetres, false},
};
constexpr std::size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

// The word as a message may show it: printable ASCII only (anything else as ?), cut with "..."
// past kMostQuoted characters.
std::string Quoted(std::string_view word)
{
    std::string shown;
    for (char c : word.substr(0, kMostQuoted)) {
        shown += (c >= ' ' && c <= '~') ? c : '?';
    }
    return "'" + shown + (word.size() > kMostQuoted ? "...'" : "'");
}

// The words of a line split at spaces and tabs.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The whole word as a finite double; false for anything else.
bool WholeNumber(std::string_view word, double* value)
{
    const char* end = word.data() + word.size();
    const auto [stop, problem] = std::from_chars(word.data(), end, *value);
    return problem == std::errc() && stop == end && std::isfinite(*value);
}

}  // namespace

bool ParseProportions(const std::string& text, MapProportions* proportions, std::string* error)
{
    if (text.size() > kMostProportionsBytes) {
        *error = "more than " + std::to_string(kMostProportionsBytes) + " bytes: not a proportions file";
        return false;
    }
    MapProportions read;
    bool seen[kKeyCount] = {};
    std::string_view rest(text);
    for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
        const std::size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0][0] == '#') continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        std::size_t k = 0;
        while (k < kKeyCount && words[0] != kKeys[k].name) ++k;
        if (k == kKeyCount) {
            *error = where + "unknown key " + Quoted(words[0]) + " (cell-metres, height-metres or base-metres)";
            return false;
        }
        const ProportionKey& key = kKeys[k];
        if (seen[k]) {
            *error = where + key.name + " is given twice";
            return false;
        }
        double value = 0.0;
        if (words.size() != 2 || !WholeNumber(words[1], &value)) {
            *error = where + key.name + " wants one number";
            return false;
        }
        if (!(value >= key.least && value <= key.most)) {
            std::ostringstream bounds;
            bounds << key.least << " to " << key.most;
            *error = where + key.name + " " + Quoted(words[1]) + " lies outside " + bounds.str();
            return false;
        }
        read.*key.field = value;
        seen[k] = true;
    }
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        if (kKeys[k].required && !seen[k]) {
            *error = std::string("no ") + kKeys[k].name + " line";
            return false;
        }
    }
    *proportions = read;
    return true;
}

std::string FormatProportions(const MapProportions& proportions)
{
    std::string text = "# what one cell and one height step of these maps measure\n";
    for (const ProportionKey& key : kKeys) {
        char number[32];
        const auto [end, problem] = std::to_chars(number, number + sizeof(number), proportions.*key.field);
        (void)problem;
        text += std::string(key.name) + " " + std::string(number, end) + "\n";
    }
    return text;
}
