// Cutting a whole command line (as Windows hands it to a process) into its tokens, by this
// system's own simple rule: spaces separate, a double quote opens a token that runs to the next
// double quote, and nothing is escaped. Pure code over text, so it is tested on every platform.
#pragma once

#include <string>
#include <vector>

// The tokens of the line, the program's path first. Runs of spaces (only the space character)
// separate tokens; a token that begins with a double quote runs to the next double quote or to
// the end of the line, without the quotes, and the character right after the closing quote
// begins the next token; any other token runs to the next space or the end. Null gives none.
std::vector<std::string> CommandLineTokens(const char* commandLine);
