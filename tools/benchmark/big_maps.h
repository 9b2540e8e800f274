// How fast flyscape starts on big maps: pairs of 4096 x 4096 and 8192 x 8192 PNG maps (8-bit and
// 16-bit heights, noisy ground that does not compress and smooth ground that does), each started
// as the program starts, in a process of its own, a real window and all, timed until the first
// picture of the maps is on the window, with the process's peak resident memory by then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One pair of maps: its side, whether its heights have 16 bits a sample, and its ground.
struct BigMapsPair {
    int side = 0;
    bool deep = false;
    bool noisy = false;
};

// The pairs measured, smallest first.
std::vector<BigMapsPair> BigMapsPairs();

// The pair's folder under the benchmark's maps folder ("8192-noisy-16").
std::string BigMapsFolderName(const BigMapsPair& pair);

// Writes the pair's height.png and color.png into its folder under folder unless they are there
// (made once: an 8192 x 8192 pair takes a minute). False, with the reason in error, when they
// cannot be written.
bool WriteBigMaps(const std::string& folder, const BigMapsPair& pair, std::string* error);

// One start of flyscape over a pair. Plain data, handed between processes as bytes.
struct BigMapsStart {
    bool measured = false;
    char failure[160] = {};
    double windowSeconds = 0.0;       // from the start until the first frame (the progress) is on the window
    double firstPictureSeconds = 0.0; // from the start until the first frame of the maps is on the window
    int64_t peakResidentKib = 0;      // VmHWM once that frame is on the window
};

// Starts flyscape in this process over the maps of folder, as the program itself starts (its
// command line the folder alone, its window on $DISPLAY), and runs its frame loop until it has
// shown the maps; measured is false, with the reason in failure, when it did not within a minute.
BigMapsStart MeasureBigMapsStart(const std::string& folder);

// Every start of one pair, in the order they were run.
struct BigMapsFigures {
    BigMapsPair pair;
    std::vector<BigMapsStart> starts;
};

// The figures as a table for people: medians (and the range) of each pair's starts.
void PrintBigMaps(const std::vector<BigMapsFigures>& all, double loadBefore, double loadAfter);

// Every start as JSON into path; false when the file cannot be written.
bool WriteBigMapsJson(const std::vector<BigMapsFigures>& all, const std::string& path);
