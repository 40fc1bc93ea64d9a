// Threads that draw bands of the back buffer side by side. A band is a
// range of rows; bands share no pixels, so any split draws the same.
#pragma once

namespace plat::detail {

// How many bands can be drawn at once: the caller and its helpers.
int DrawWorkerCount();

// Calls band(context, k) for every k in [0, count), on the calling thread
// and the helpers, and returns when every call has returned.
void RunBands(int count, void (*band)(void* context, int k), void* context);

}  // namespace plat::detail
