// The decoding threads, shared by the pictures and the sounds decoded ahead
// of their use.
#pragma once

#include <functional>

namespace plat::detail {

// The most threads in each set: decoding goes file by file, and more
// threads than this only crowd the game's own.
constexpr int kMostDecoders = 8;

// True once the program is on its way out: running decodes stop early.
bool DecodersStopping();

// Runs a job on one of the decoding threads (one per core this process may
// run on, up to kMostDecoders a set, started on first use), in the order
// given. Urgent jobs (the game will wait for them soon) have threads of
// their own at normal priority; the rest run at a lower one.
// Every job runs exactly once: once the program is stopping (or when no
// thread can start) it runs at once on the caller, and should see
// DecodersStopping() and end early. A fork waits for the jobs under way;
// the child runs those queued on its own threads.
void RunOnDecoder(std::function<void()> job, bool urgent = false);

// Called before waiting for a job's result: a child of fork makes its own
// threads at its first use, and they take the jobs queued at the fork.
void WakeDecoders();

}  // namespace plat::detail
