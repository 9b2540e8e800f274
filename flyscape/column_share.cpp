// The column share: helper threads made once and woken for each frame, a counter of the next chunk
// that every thread takes from, and a count of the helpers still working.
#include "flyscape/column_share.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Columns per chunk: small enough that the last chunks even out the threads, large enough that
// taking one costs nothing beside drawing it.
constexpr int kColumnsPerChunk = 8;

// What the helpers and the caller share for one frame, and the helpers themselves.
struct ColumnShare {
    std::mutex lock;
    std::condition_variable started;  // a new frame's work is there (or helpers were added)
    std::condition_variable finished; // the last helper of a frame is done
    unsigned frame = 0;               // which frame's work is there
    const std::function<void(int, int)>* work = nullptr;
    int count = 0;
    int helpersWanted = 0;            // helpers 0..helpersWanted - 1 take part in this frame
    int helpersWorking = 0;
    std::atomic<int> nextColumn{0};
    int helpers = 0;                  // helper threads made so far
};

// Never destroyed: its helpers wait on it for the life of the process.
ColumnShare& Share()
{
    static ColumnShare* share = new ColumnShare;
    return *share;
}

// Chunks from the counter until it passes the count.
void TakeChunks(ColumnShare& share, const std::function<void(int, int)>& work, int count)
{
    for (;;) {
        const int first = share.nextColumn.fetch_add(kColumnsPerChunk, std::memory_order_relaxed);
        if (first >= count) {
            return;
        }
        work(first, std::min(first + kColumnsPerChunk, count));
    }
}

// A helper: waits for each frame it takes part in, takes chunks, says when it is done.
void Help(int index)
{
    ColumnShare& share = Share();
    unsigned seen = 0;
    std::unique_lock<std::mutex> held(share.lock);
    for (;;) {
        share.started.wait(held, [&] { return share.frame != seen && index < share.helpersWanted; });
        seen = share.frame;
        const std::function<void(int, int)>* work = share.work;
        const int count = share.count;
        held.unlock();
        TakeChunks(share, *work, count);
        held.lock();
        if (--share.helpersWorking == 0) {
            share.finished.notify_one();
        }
    }
}

} // namespace

// Helpers made up to the number wanted, woken, joined in taking chunks by the caller, waited for.
void ShareColumns(int count, int threads, const std::function<void(int first, int last)>& work)
{
    const int helpersWanted = std::min(threads, (count + kColumnsPerChunk - 1) / kColumnsPerChunk) - 1;
    if (helpersWanted <= 0) {
        if (count > 0) {
            work(0, count);
        }
        return;
    }
    ColumnShare& share = Share();
    {
        std::lock_guard<std::mutex> held(share.lock);
        for (; share.helpers < helpersWanted; ++share.helpers) {
            std::thread(Help, share.helpers).detach();
        }
        share.work = &work;
        share.count = count;
        share.helpersWanted = helpersWanted;
        share.helpersWorking = helpersWanted;
        share.nextColumn.store(0, std::memory_order_relaxed);
        ++share.frame;
    }
    share.started.notify_all();
    TakeChunks(share, work, count);
    std::unique_lock<std::mutex> held(share.lock);
    share.finished.wait(held, [&] { return share.helpersWorking == 0; });
}
