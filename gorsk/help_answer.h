// The one way every program and tool answers --help and --version: before anything else, on
// standard output, wherever the option stands among the parameters. Header only, so a tool that
// links nothing of the toolkit answers the same way.
#pragma once

#include <cstdio>
#include <cstring>

#include "gorsk_version.h"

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
