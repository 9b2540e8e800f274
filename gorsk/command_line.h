// What a program built on the toolkit says about itself on the command line: --help and --version
// are answered on standard output before anything else happens, with no window and no display.
#pragma once

// Called after PlatformInit and before ToolkitInit. When the first program parameter is "--help"
// or "--version", prints the help (usage line, the program's own description, then the options
// every program shares) or the name and version on standard output and ends the process with
// exit code 0 (nothing else has started yet). Any other parameter: returns at once.
void AnswerHelpOrVersion(const char* programName, const char* description);
