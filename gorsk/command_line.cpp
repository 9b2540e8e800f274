// The answers to --help and --version: printed on standard output, then the process ends with
// exit code 0 before any window, display or picture is touched.
#include "gorsk/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gorsk_version.h"
#include "platform/platform.h"

namespace {

constexpr const char* kHelpParameter = "--help";
constexpr const char* kVersionParameter = "--version";
// What every program's help says after its own description: the fullscreen question, the options
// and how the maps are found.
constexpr const char* kHelpOptions =
    "It asks \"Fullscreen?\" first; only Escape ends it (the window's close box is ignored).\n"
    "\n"
    "  info       show the toolkit's credit message first\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "Only the first parameter is read; every other one is ignored. A missing map gives flat or\n"
    "white ground; gorsk-mapcheck tells what the programs make of a folder's maps.\n";

} // namespace

// Only the first program parameter counts, as for "info"; other parameters are never looked at.
void AnswerHelpOrVersion(const char* programName, const char* description)
{
    const char* first = FirstProgramParameter();
    if (std::strcmp(first, kHelpParameter) == 0) {
        std::printf("Usage: %s [info | --help | --version]\n\n%s%s", programName, description, kHelpOptions);
    } else if (std::strcmp(first, kVersionParameter) == 0) {
        std::printf("%s %s\n", programName, kGorskVersion);
    } else {
        return;
    }
    std::exit(std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
}
