// flyscape's maps read off the frame loop: a load runs on a thread of its own where the platform
// has threads (the desktop), while the frame loop goes on drawing the flight, or the progress
// before the first maps; the frame loop takes the maps in once the thread is through. In a browser,
// which gives a page's program no threads, the load runs in one go on the frame loop's thread, in
// the frame after one that showed it under way.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "flyscape/fly_maps.h"

// What a load was started for: the maps a flight starts with, the same files read again, or maps
// dropped on the window.
enum class LoadPurpose { kStart, kReload, kDrop };

// One load's work, shared by the frame loop and the thread that reads. The thread writes maps,
// error and read, then sets done; the frame loop reads them only once done is set.
struct LoadJob {
    std::string heightPath;
    std::string colorPath;
    LoadProgress progress; // how far LoadFlyMaps has come
    std::atomic<bool> done{false};
    bool read = false;  // the maps were read (else error says why)
    FlyMaps maps;
    std::string error;
};

// A load as the frame loop sees it.
struct MapsLoad {
    std::shared_ptr<LoadJob> job; // null while no load is under way
    LoadPurpose purpose = LoadPurpose::kStart;
    double startedAt = 0.0; // SecondsNow when it began
    int width = 0;          // the height picture's size as its file declares it; 0 when unknown
    int height = 0;
    bool threaded = false;  // it runs on a thread of its own
    int looks = 0;          // how often FinishedLoad has looked at it (without a thread it runs at the second)
};

// Starts reading the two pictures as LoadFlyMaps reads them, for the purpose; width and height are
// what the height picture declares (0 when not known), for the words shown. The caller starts no
// load while one is under way.
void StartLoad(MapsLoad& load, LoadPurpose purpose, const std::string& heightPath, const std::string& colorPath,
               int width, int height);

// True from StartLoad until FinishedLoad has handed the job out.
bool LoadUnderWay(const MapsLoad& load);

// The job once it is done, the load then no longer under way; null before that (and when no load
// is under way). Without a thread of its own the job runs here, at the second look.
std::shared_ptr<LoadJob> FinishedLoad(MapsLoad& load);

// How much of the load is done, 0..1, by the rows of the pictures read and the steps finished;
// it never falls while the load goes on.
float LoadShare(const MapsLoad& load);

// What the load is doing, in a few words for the window ("reading the colour map"), "" when no
// load is under way.
std::string LoadWords(const MapsLoad& load);
