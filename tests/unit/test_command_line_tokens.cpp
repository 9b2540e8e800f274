// The command-line tokenizer the Windows programs read their parameter with: separators, quotes
// without escapes, and which token is the first parameter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line_tokens.h"

namespace {

struct TokenCase {
    const char* line;
    std::vector<std::string> tokens;
};

// A quote opens a quoted token only where a token starts, so b"c keeps its quote. The closing
// quote ends the token even without a space: "x"y gives x and y. An unclosed quote runs to the end
// of the line, and tabs and backslashes are ordinary characters.
const TokenCase kTokenCases[] = {
    {"", {}},
    {"   ", {}},
    {"voxelscape.exe", {"voxelscape.exe"}},
    {"voxelscape.exe info", {"voxelscape.exe", "info"}},
    {"  voxelscape.exe    info   more ", {"voxelscape.exe", "info", "more"}},
    {"\"C:\\Program Files\\voxelscape.exe\" info", {"C:\\Program Files\\voxelscape.exe", "info"}},
    {"a \"info\"", {"a", "info"}},
    {"a \"\" info", {"a", "", "info"}},
    {"a \"in fo", {"a", "in fo"}},
    {"a \"x\"y z", {"a", "x", "y", "z"}},
    {"a \"x\"\"y\"", {"a", "x", "y"}},
    {"a b\"c d\"", {"a", "b\"c", "d\""}},
    {"a in\tfo", {"a", "in\tfo"}},
    {"a \\\"info\\\"", {"a", "\\\"info\\\""}},
};

TEST(CommandLine, TokensFollowSpacesAndQuotesOnly)
{
    for (const TokenCase& c : kTokenCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CommandLineTokens(c.line), c.tokens);
    }
    EXPECT_TRUE(CommandLineTokens(nullptr).empty());
}

struct ParameterCase {
    const char* line;
    const char* first;
};

// In the last row the path's closing quote alone separates it from info, with no space between
// them.
const ParameterCase kParameterCases[] = {
    {"prog info", "info"},
    {"\"my prog.exe\" \"info\"", "info"},
    {"prog", ""},
    {"", ""},
    {"prog INFO", "INFO"},
    {"prog informed", "informed"},
    {"prog x info", "x"},
    {"\"prog\"info", "info"},
};

TEST(CommandLine, FirstParameterIsTheTokenAfterThePath)
{
    for (const ParameterCase& c : kParameterCases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> tokens = CommandLineTokens(c.line);
        // The size check keeps tokens[1] from being read when the line holds no token or only the
        // path; both then count as an empty first parameter.
        EXPECT_EQ(tokens.size() > 1 ? tokens[1] : std::string(), c.first);
    }
}

} // namespace
