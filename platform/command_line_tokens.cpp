// The command-line tokenizer: spaces separate, a leading double quote runs to the next one, and
// there are no escapes (a backslash is an ordinary character, as is a tab).
#include "platform/command_line_tokens.h"

namespace {

constexpr char kSeparator = ' ';
constexpr char kQuote = '"';

} // namespace

// Every token in order; an empty quoted token ("") counts as a token.
std::vector<std::string> CommandLineTokens(const char* commandLine)
{
    std::vector<std::string> tokens;
    if (commandLine == nullptr) {
        return tokens;
    }
    const char* cursor = commandLine;
    while (true) {
        while (*cursor == kSeparator) {
            ++cursor;
        }
        if (*cursor == '\0') {
            break;
        }
        std::string token;
        if (*cursor == kQuote) {
            ++cursor;
            while (*cursor != '\0' && *cursor != kQuote) {
                token += *cursor++;
            }
            if (*cursor == kQuote) {
                ++cursor; // the closing quote; what follows it starts the next token
            }
        } else {
            while (*cursor != '\0' && *cursor != kSeparator) {
                token += *cursor++;
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}
