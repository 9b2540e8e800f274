// Sharing a frame's columns among threads that stay between frames: the columns are cut into
// chunks, and every thread (the caller's among them) takes the next chunk left until none is, so a
// thread whose columns cost less takes more of them.
#pragma once

#include <functional>

// Runs work(first, last) over consecutive chunks covering columns 0..count - 1, on up to threads
// threads (the caller's one of them; the others are made once and kept); returns once every
// chunk is done. One thread, or a count of one chunk, runs it all on the caller's.
void ShareColumns(int count, int threads, const std::function<void(int first, int last)>& work);
