// Threads that draw bands of the back buffer side by side. A band is a
// range of rows; bands share no pixels, so any split draws the same.
#pragma once

namespace plat::detail {

// How many bands can be drawn at once: the caller and its helpers.
int DrawWorkerCount();

// Calls band(context, k) for every k in [0, count), on the calling thread
// and the helpers, and returns when every call has returned and no helper
// holds the work any more. Should a band throw, the bands not yet begun are
// skipped and the first exception is thrown here.
void RunBands(int count, void (*band)(void* context, int k), void* context);

// Starts the helpers now, in the background, so that the first frame drawn
// finds them ready.
void StartDrawWorkers();

// For tests: helper threads started from now on fail to start from the
// given one (counting from 0) on, as when the system has no threads left;
// -1 lets them all start.
void FailHelperStartsFrom(int helper);

}  // namespace plat::detail
