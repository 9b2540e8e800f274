// The recorded-event list every backend shares: window events a backend's pump records, handed
// out oldest first by TakeRecordedEvent (platform.h), bounded at kMaxRecordedEvents as the
// contract promises. Only the backends include this header.
#pragma once

#include <cstddef>
#include <cstdint>

// The most window events the list holds; while it is full, newer ones are dropped without notice,
// as a full message queue refuses messages.
constexpr std::size_t kMaxRecordedEvents = 10000;

// Appends one code; a code that finds the list full or no memory is dropped.
void RecordWindowEvent(int32_t code);

// Forgets every recorded event.
void ForgetRecordedEvents();

// Forgets every recorded event and gives back the list's memory.
void ReleaseRecordedEvents();
