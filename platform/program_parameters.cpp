// The one record of the program's name and parameters that every backend fills at start-up.
#include "platform/program_parameters.h"

#include "platform/platform.h"

namespace {

// The name messages begin with when the system names no program.
constexpr const char* kFallbackProgramName = "program";

struct ParameterState {
    std::string name;                    // the program's file name without its folder
    std::vector<std::string> parameters; // after the program's path, in order
} parameterState;

} // namespace

// Replaces what was remembered before.
void RememberProgramParameters(const std::string& name, const std::vector<std::string>& parameters)
{
    parameterState.name = name.empty() ? kFallbackProgramName : name;
    parameterState.parameters = parameters;
}

// The name from argv[0], the parameters from the rest.
void RememberProgramArguments(int argc, char** argv)
{
    std::string name;
    if (argc >= 1 && argv != nullptr && argv[0] != nullptr) {
        const std::string path = argv[0];
        const std::size_t slash = path.find_last_of('/');
        name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    std::vector<std::string> parameters;
    for (int i = 1; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
        parameters.emplace_back(argv[i]);
    }
    RememberProgramParameters(name, parameters);
}

// The first parameter, or "".
const char* FirstProgramParameter()
{
    return ProgramParameter(0);
}

// How many parameters follow the program's path.
int ProgramParameterCount()
{
    return static_cast<int>(parameterState.parameters.size());
}

// One parameter, or "" past the end.
const char* ProgramParameter(int index)
{
    if (index < 0 || index >= ProgramParameterCount()) {
        return "";
    }
    return parameterState.parameters[static_cast<std::size_t>(index)].c_str();
}

// The remembered name, or the fallback before PlatformInit.
const char* ProgramName()
{
    return parameterState.name.empty() ? kFallbackProgramName : parameterState.name.c_str();
}
