// Loads of flyscape's maps on a thread of their own, or in one go where there are no threads.
#include "flyscape/loading.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/platform.h"

namespace {

// The job's maps read (both pictures at once and the coarser copies on every processor, where
// there are threads), then done set for the frame loop.
void RunJob(LoadJob& job)
{
    const int threads = ThreadsAvailable() ? std::max(1, ProcessorCount()) : 1;
    job.read = LoadFlyMaps(job.heightPath, job.colorPath, job.maps, &job.error, &job.progress, threads);
    job.done.store(true);
}

} // namespace

// A job, handed to a thread of its own that owns a share of it (the frame loop may end the run
// without waiting for it), or kept for FinishedLoad.
void StartLoad(MapsLoad& load, LoadPurpose purpose, const std::string& heightPath, const std::string& colorPath,
               int width, int height)
{
    auto job = std::make_shared<LoadJob>();
    job->heightPath = heightPath;
    job->colorPath = colorPath;
    load.job = job;
    load.purpose = purpose;
    load.startedAt = SecondsNow();
    load.width = width;
    load.height = height;
    load.looks = 0;
    load.threaded = ThreadsAvailable();
    if (load.threaded) {
        std::thread([job] { RunJob(*job); }).detach();
    }
}

// A job is under way until it is handed out.
bool LoadUnderWay(const MapsLoad& load)
{
    return load.job != nullptr;
}

// Handed out once done; without a thread, run at the second look, after a frame that showed it.
std::shared_ptr<LoadJob> FinishedLoad(MapsLoad& load)
{
    if (load.job == nullptr) {
        return nullptr;
    }
    ++load.looks;
    if (!load.threaded && load.looks >= 2 && !load.job->done.load()) {
        RunJob(*load.job);
    }
    if (!load.job->done.load()) {
        return nullptr;
    }
    return std::exchange(load.job, nullptr);
}

// The share LoadFlyMaps' progress tells.
float LoadShare(const MapsLoad& load)
{
    return load.job == nullptr ? 0.0f : LoadProgressShare(load.job->progress);
}

// The step under way in words, with the picture it reads.
std::string LoadWords(const MapsLoad& load)
{
    if (load.job == nullptr) {
        return "";
    }
    const auto name = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
    const std::string size = load.width > 0 ? " (" + std::to_string(load.width) + " x " + std::to_string(load.height) + ")" : "";
    switch (load.job->progress.step.load()) {
    case kReadingHeights:
        return "reading the height map " + name(load.job->heightPath) + size;
    case kReadingColours:
        return "reading the colour map " + name(load.job->colorPath);
    default:
        return "making the coarser copies";
    }
}
