// What a companion tool answers before it reads its command line: --help (or -h) and --version,
// wherever they stand among the arguments, on standard output.
#pragma once

#include <cstdio>
#include <cstring>

#include "gorsk_version.h"

// True when an argument asks for the usage or the version, which is then printed (the usage as
// given, the version as "NAME VERSION"); the tool then ends with exit code 0.
inline bool AnswerToolHelpOrVersion(int argc, char** argv, const char* name, const char* usage)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", name, kGorskVersion);
            return true;
        }
    }
    return false;
}
