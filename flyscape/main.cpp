// flyscape: any terrain flown by hand until Escape.
#include <cstdio>
#include <string>
#include <vector>

#include "flyscape/session.h"
#include "gorsk/command_line.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    PlatformInit(argc, argv);
    std::vector<std::string> parameters;
    std::vector<const char*> words;
    for (int i = 0; i < ProgramParameterCount(); ++i) {
        parameters.emplace_back(ProgramParameter(i));
        words.push_back(ProgramParameter(i));
    }
    if (AnswerHelpOrVersion(static_cast<int>(words.size()), words.data(), "flyscape", SessionUsage())) {
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    SessionOptions options;
    std::string error;
    if (!ReadSessionOptions(parameters, &options, &error)) {
        std::fprintf(stderr, "%s: %s; see --help\n", ProgramName(), error.c_str());
        return kUsageExitCode;
    }
    const int exitCode = RunSession(options);
    RunEndSequence();
    return exitCode;
}
