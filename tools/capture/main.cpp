// capture: renders chosen frames of voxelscape's, paintscape's or flyscape's flight over the maps of
// a folder, off screen with no display needed, and writes a still as a PNG or a run of frames as an
// animated WebP, pixel for pixel what the program's window shows in those frames. This file holds
// the command line; the frames are drawn and written in frames.cpp.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "gorsk/command_line.h"
#include "gorsk/gorsk.h"
#include "tools/capture/frames.h"
#include "tools/programs/program_run.h"

namespace {

// Exit codes: written, failed while working (a command line not understood: kUsageExitCode).
constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
// The highest frame number accepted: about 2,800 laps, a few seconds of flight steps.
constexpr int kLastFrameAccepted = 1000000;
// Lossy quality and effort bounds of the WebP encoder.
constexpr float kLowestQuality = 0.0f;
constexpr float kHighestQuality = 100.0f;
// The longest frame delay accepted, in milliseconds (a minute).
constexpr int kLongestDelayMs = 60000;
// Positional arguments: program, maps folder, output file.
constexpr int kPositionalCount = 3;
// The output name's ending chooses the format: a PNG still or an animated WebP lap.
constexpr const char* kStillEnding = ".png";
constexpr const char* kLapEnding = ".webp";

constexpr const char* kUsage =
    "usage: gorsk-capture PROGRAM MAPS OUTPUT.png [--frame N] [--horizon ROW]\n"
    "       gorsk-capture PROGRAM MAPS OUTPUT.webp --lap [--first N] [--last N] [--step N]\n"
    "                                        [--delay MS] [--quality Q | --lossless] [--horizon ROW]\n"
    "       gorsk-capture flyscape MAPS OUTPUT.png|OUTPUT.webp [--look voxel|watercolour]\n"
    "                                        [--replay FILE [--size WxH]] [the options above]\n"
    "\n"
    "Renders frames of PROGRAM's flight (voxelscape, paintscape or flyscape) over the maps of\n"
    "the folder MAPS, off screen, exactly as the program's window shows them. Frame N has\n"
    "heading N (the flight repeats every 360 frames).\n"
    "  --frame N      the frame of the still (default 1)\n"
    "  --horizon ROW  voxelscape, and flyscape in its default view: the mouse row that sets the\n"
    "                 horizon, -1 (mouse off the window) or 0..86; lower rows give 86 as in the\n"
    "                 program (default 30)\n"
    "  --lap          write frames --first..--last (default 1..360), every --step-th (default 1),\n"
    "                 as an animated WebP that loops forever\n"
    "  --delay MS     how long each frame of the animation is shown (default 40)\n"
    "  --quality Q    lossy quality 0..100 (default 75)\n"
    "  --lossless     lossless frames: every pixel as rendered\n"
    "  --help         show this help\n"
    "  --version      show the version\n"
    "\n"
    "flyscape draws the programs' own view by default: voxelscape's frames, 640 x 480.\n"
    "  --look LOOK    voxel (the default) or watercolour: paintscape's frames, 800 x 600\n"
    "  --replay FILE  the free view flying a recorded flight instead (flyscape's F9 writes one):\n"
    "                 frame N is the file's Nth frame, its last frame held past the end; each\n"
    "                 frame sets the look (--path FILE: the same)\n"
    "  --size WxH     with --replay: the picture's size (default 640x480)\n"
    "\n"
    "The output name says the format: .png for a still, .webp with --lap. On a terminal --lap\n"
    "shows its progress: frames done of the total and the time left.\n"
    "Exit status: 0 written, 1 failed while rendering or writing, 2 wrong command line.\n";

// True when the name ends in the given ending, letters in any case.
bool EndsWith(const std::string& name, const std::string& ending)
{
    // A name shorter than the ending would put the start of the comparison below before the name's
    // first character, which is undefined.
    if (name.size() < ending.size()) {
        return false;
    }
    // std::tolower is defined only for EOF and values that fit an unsigned char, so the casts keep
    // bytes above 127, as in UTF-8 names, from arriving negative where char is signed.
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // Compares only the tail: for "Shot.PNG" and ".png" it starts at index 8 - 4 = 4, so ".PNG"
    // meets ".png" and matches.
    return std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()), sameLetter);
}

// Fills request from argv; false, with the reason in error, when anything is missing or wrong.
bool ParseRequest(int argc, char** argv, CaptureRequest* request, std::string* error)
{
    // Kept flat as name, value, name, value. They wait here until the loop ends because PROGRAM
    // may stand after its options, and only the named program can judge them.
    std::vector<std::string> programOptions; // options the tool leaves to the program, with their values
    bool horizonGiven = false;
    std::string positional[kPositionalCount];
    int positionalCount = 0;
    // The request's fields start with usable defaults, so their values cannot tell whether an
    // option was typed. These flags record that, and the checks after the loop read them, which
    // leaves the options free to come in any order.
    bool lossySettingGiven = false;
    bool lapSettingGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // argv[argc] is a null pointer, from which no std::string may be built, so the last
        // argument gets an empty value instead.
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        bool valid = true;
        // The options without a value are handled before the value check and leave by continue,
        // past the extra ++i at the loop's end; otherwise "--lap --step 2" would lose "--step".
        if (argument == "--lap") {
            request->lap = true;
            continue;
        }
        if (argument == "--lossless") {
            request->animation.lossless = true;
            lapSettingGiven = true;
            continue;
        }
        // Only a leading "--" makes an option, so "-1" standing alone counts as positional. In
        // "--horizon -1" it never gets here, because the option has already consumed it.
        if (argument.rfind("--", 0) != 0) {
            if (positionalCount == kPositionalCount) {
                *error = "unexpected argument: " + argument;
                return false;
            }
            positional[positionalCount++] = argument;
            continue;
        }
        // Every option from here on takes a value, unknown ones included, so an unknown option at
        // the very end is reported as lacking a value.
        if (!hasValue) {
            *error = argument + " needs a value";
            return false;
        }
        if (argument == "--frame") {
            // The range is tested only once the number has parsed. Frames count from 1, as in
            // SkipTo: a 0 let through would draw the same picture as frame 1.
            valid = ParseWhole(value, &request->frame) && request->frame >= 1 && request->frame <= kLastFrameAccepted;
        } else if (argument == "--horizon") {
            valid = ParseWhole(value, &request->input.mouseRow) && request->input.mouseRow >= kNoMouseRow;
            horizonGiven = true;
        } else if (argument == "--first") {
            valid = ParseWhole(value, &request->first) && request->first >= 1 && request->first <= kLastFrameAccepted;
            lapSettingGiven = true;
        } else if (argument == "--last") {
            valid = ParseWhole(value, &request->last) && request->last >= 1 && request->last <= kLastFrameAccepted;
            lapSettingGiven = true;
        } else if (argument == "--step") {
            // With a step of at least 1 CaptureLap moves forward and can divide by it: first 1,
            // last 10, step 4 gives 9 / 4 + 1 = 3 frames, namely 1, 5 and 9.
            valid = ParseWhole(value, &request->step) && request->step >= 1;
            lapSettingGiven = true;
        } else if (argument == "--delay") {
            valid = ParseWhole(value, &request->animation.frameDelayMs) && request->animation.frameDelayMs >= 1 &&
                    request->animation.frameDelayMs <= kLongestDelayMs;
            lapSettingGiven = true;
        } else if (argument == "--quality") {
            valid = ParseWhole(value, &request->animation.quality) && request->animation.quality >= kLowestQuality &&
                    request->animation.quality <= kHighestQuality;
            // Two flags, for two separate rules: quality needs --lap, and it excludes --lossless.
            lossySettingGiven = true;
            lapSettingGiven = true;
        } else {
            // Not the tool's: the program may take it (flyscape's --replay FILE, say).
            programOptions.push_back(argument);
            programOptions.push_back(value);
        }
        if (!valid) {
            *error = "bad value for " + argument + ": " + value;
            return false;
        }
        // Steps over the value just used; the loop's own ++i then reaches the next argument.
        ++i;
    }
    if (positionalCount != kPositionalCount) {
        *error = "PROGRAM, MAPS and OUTPUT are needed";
        return false;
    }
    const ProgramDescription* named = FindProgram(positional[0]);
    if (named == nullptr) {
        *error = "unknown program: " + positional[0] + " (" + KnownProgramNames() + ")";
        return false;
    }
    // A copy, so that configure below changes this request's program and leaves the description
    // that was found as it is.
    request->program = *named;
    if (!programOptions.empty()) {
        if (named->configure == nullptr) {
            *error = "unknown option: " + programOptions.front();
            return false;
        }
        if (!named->configure(request->program, programOptions, error)) {
            return false;
        }
    }
    // Asks the configured copy, not the description found by name, since the program's options can
    // change whether the mouse row steers. The check therefore has to follow configure.
    if (horizonGiven && !request->program.mouseRowSteers) {
        *error = std::string("--horizon sets the mouse row, which ") + request->program.name + " does not read here";
        return false;
    }
    if (lapSettingGiven && !request->lap) {
        *error = "--first, --last, --step, --delay, --quality and --lossless go with --lap";
        return false;
    }
    // The defaults take part too: "--lap --first 400" alone fails, because last is still 360.
    // Equal numbers pass and give a lap of one frame.
    if (request->lap && request->first > request->last) {
        *error = "--first comes after --last";
        return false;
    }
    if (lossySettingGiven && request->animation.lossless) {
        *error = "--quality and --lossless exclude each other";
        return false;
    }
    const std::string& outputName = positional[2];
    if (request->lap && !EndsWith(outputName, kLapEnding)) {
        *error = "a lap is written as animated WebP: name the output *" + std::string(kLapEnding) + ", not " + outputName;
        return false;
    }
    // The ending never switches the mode by itself; it has to agree with --lap. A .webp name
    // without --lap gets its own message, since the likely slip is the forgotten option.
    if (!request->lap && !EndsWith(outputName, kStillEnding)) {
        *error = EndsWith(outputName, kLapEnding)
                     ? "a .webp output is a lap: add --lap, or name the still *" + std::string(kStillEnding)
                     : "a still is written as PNG: name the output *" + std::string(kStillEnding) + ", not " + outputName;
        return false;
    }
    if (!horizonGiven) {
        request->input.mouseRow = kDefaultMouseRow;
    }
    request->mapsFolder = positional[1];
    std::error_code failure;
    // Made absolute here, so a later change of working directory cannot move the output. With the
    // error_code overload a failure of the path lookup comes back in failure instead of as an
    // exception.
    request->output = std::filesystem::absolute(positional[2], failure).string();
    if (failure) {
        *error = "bad output path: " + positional[2];
        return false;
    }
    return true;
}

} // namespace

// Once a start has been attempted, every way out passes through RunEndSequence, whether the start
// failed, the capture failed or the file was written.
int main(int argc, char** argv)
{
    // Comes before parsing, which would turn down a lone --help as an option without its value.
    if (AnswerToolHelpOrVersion(argc, argv, "gorsk-capture", kUsage)) {
        return 0;
    }
    CaptureRequest request;
    std::string error;
    if (!ParseRequest(argc, argv, &request, &error)) {
        std::fprintf(stderr, "gorsk-capture: %s; see --help\n", error.c_str());
        return kUsageExitCode;
    }
    // Chosen before the program starts, so that the start already runs off screen.
    UseOffscreenVideo();
    if (!StartProgramWithoutQuestion(request.program, "gorsk-capture", request.mapsFolder, &error)) {
        std::fprintf(stderr, "gorsk-capture: %s\n", error.c_str());
        RunEndSequence();
        return kExitFailed;
    }
    // ParseRequest has matched the output's ending to lap, so the branch taken here also fits the
    // file's format. The result is held rather than returned, to let the end sequence run first;
    // the reason stays in error until it is printed.
    const bool written = request.lap ? CaptureLap(request, &error) : CaptureStill(request, &error);
    RunEndSequence();
    if (!written) {
        std::fprintf(stderr, "gorsk-capture: %s\n", error.c_str());
        return kExitFailed;
    }
    return kExitWritten;
}
