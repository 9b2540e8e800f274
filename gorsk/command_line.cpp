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

} // namespace

// Only the first program parameter counts, as for "info"; other parameters are never looked at.
void AnswerHelpOrVersion(const char* programName, const char* helpText)
{
    const char* first = FirstProgramParameter();
    if (std::strcmp(first, kHelpParameter) == 0) {
        std::fputs(helpText, stdout);
    } else if (std::strcmp(first, kVersionParameter) == 0) {
        std::printf("%s %s\n", programName, kGorskVersion);
    } else {
        return;
    }
    std::exit(std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
}
