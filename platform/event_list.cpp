// The bounded list of recorded window events, shared by every backend: at most
// kMaxRecordedEvents codes, oldest first.
#include "platform/event_list.h"

#include <deque>
#include <new>

#include "platform/platform.h"

namespace {
struct EventList {
    std::deque<int32_t> recorded; // window events waiting to be handed out, oldest first
} events;
} // namespace

// Dropped while the list is full or memory runs out.
void RecordWindowEvent(int32_t code)
{
    if (events.recorded.size() >= kMaxRecordedEvents) {
        return;
    }
    try {
        events.recorded.push_back(code);
    } catch (const std::bad_alloc&) {
    }
}

// Nothing recorded afterwards.
void ForgetRecordedEvents()
{
    events.recorded.clear();
}

// Nothing recorded and no memory held afterwards.
void ReleaseRecordedEvents()
{
    std::deque<int32_t>().swap(events.recorded);
}

// Oldest recorded event first; false when none is recorded.
bool TakeRecordedEvent(int32_t* code)
{
    if (events.recorded.empty()) {
        return false;
    }
    *code = events.recorded.front();
    events.recorded.pop_front();
    return true;
}
