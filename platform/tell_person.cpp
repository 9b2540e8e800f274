// Telling the person of a fault, written once for every backend: the lines on standard error,
// and the same text in a box where standard error leads nowhere a person looks.
#include <cstdio>
#include <string>

#include "platform/platform.h"

// Each line after the program's name, flushed at once; then the box, where nobody reads the lines.
void TellPerson(const std::string& text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::fprintf(stderr, "%s: %s\n", ProgramName(), line.c_str());
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    std::fflush(stderr);
    if (!StandardErrorIsKept()) {
        ShowMessage(text.c_str(), ProgramName());
    }
}
