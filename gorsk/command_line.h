// What every program's and tool's command line shares: the one answer to --help and --version
// (before anything else, on standard output, wherever the option stands among the parameters),
// the exit code of a command line that is not understood, and the whole-word number reading.
// Header only, so a tool that links nothing of the toolkit reads its command line the same way.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "gorsk_version.h"

// The exit code of every program and tool whose command line is not understood.
constexpr int kUsageExitCode = 2;

// True when a parameter asks for the usage ("--help" or "-h") or the version ("--version" or
// "-v"), which is then printed (the usage as given, the version as "NAME VERSION"); the caller
// then ends with exit code 0. The first such parameter counts.
inline bool AnswerHelpOrVersion(int count, const char* const* parameters, const char* name, const char* usage)
{
    for (int i = 0; i < count; ++i) {
        const char* parameter = parameters[i];
        if (std::strcmp(parameter, "--help") == 0 || std::strcmp(parameter, "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
        if (std::strcmp(parameter, "--version") == 0 || std::strcmp(parameter, "-v") == 0) {
            std::printf("%s %s\n", name, kGorskVersion);
            return true;
        }
    }
    return false;
}

// The same over a tool's argv, program path first.
inline bool AnswerToolHelpOrVersion(int argc, char** argv, const char* name, const char* usage)
{
    return argc > 1 && AnswerHelpOrVersion(argc - 1, argv + 1, name, usage);
}

// The whole text as a decimal number of the value's type (an integer, or a float in plain or
// exponent form): false for an empty text, anything before or after the number, or a number the
// type cannot hold; value is then unspecified.
template <class Number>
bool ParseWhole(std::string_view text, Number* value)
{
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, *value);
    return !text.empty() && failure == std::errc() && stop == end;
}
