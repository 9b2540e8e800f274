// The table of programs the tools and the test drivers run by name.
#include "tools/programs/known_programs.h"

#include "flyscape/flyscape.h"
#include "paintscape/paintscape.h"
#include "voxelscape/voxelscape.h"

// The programs in the order the tools list them.
const std::vector<const ProgramDescription*>& KnownPrograms()
{
    static const std::vector<const ProgramDescription*> programs = {&VoxelscapeProgram(), &PaintscapeProgram(),
                                                                    &FlyscapeProgram()};
    return programs;
}

// Looked up by its name.
const ProgramDescription* FindProgram(const std::string& name)
{
    for (const ProgramDescription* program : KnownPrograms()) {
        if (name == program->name) {
            return program;
        }
    }
    return nullptr;
}

// "voxelscape or paintscape", "a, b or c".
std::string KnownProgramNames()
{
    std::string names;
    const std::size_t count = KnownPrograms().size();
    for (std::size_t i = 0; i < count; ++i) {
        names += (i == 0 ? "" : i + 1 == count ? " or " : ", ") + std::string(KnownPrograms()[i]->name);
    }
    return names;
}
