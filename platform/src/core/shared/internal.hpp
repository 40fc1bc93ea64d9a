// Shared plumbing of the platform core; not part of the public API.
#pragma once

#include <cstdint>
#include <string>

#include "plat/platform.hpp"

namespace plat::detail {

// Each core module registers a function that puts its state back to how a
// freshly started program finds it; InstallBackend runs them all.
using ResetFn = void (*)();
struct ResetHook {
    explicit ResetHook(ResetFn fn);
};
void ResetAll();

// ---- pacing (time.cpp) ----
// Called by Graphics: Flip(-1) holds this rate from now on.
void StartFramePacing(int hertz);
// Waits for the next frame deadline of Flip(-1).
void WaitFrameDeadline();
// The clock time the frame under way was due to begin: the latest time
// Flip or WaitTimer last waited for (or took as its tick), -1 before any.
int64_t FrameDueTime();

// ---- event delivery (time.cpp) ----
// Flip and WaitTimer deliver pending input after their wait.
void PumpAtFrame();
// Every input or clock query calls this; it delivers input only while the
// program is in a busy loop that has not flipped for a while.
void PumpFromQuery();

// ---- drawing (display.cpp) ----
// The back buffer, 640 x 480 0xAARRGGBB.
uint32_t* BackBuffer();
int BackBufferWidth();
int BackBufferHeight();

// ---- audio (mixer) ----
class MixerAccess;

// Sample rate every sound is resampled to at load time.
constexpr int kMixerRate = 44100;

// ---- files ----
// Pictures and sounds are read whole, and a file larger than this is not
// (a sparse file can claim a terabyte it does not hold).
constexpr int64_t kMostMediaFileBytes = int64_t{64} << 20;

class MediaClaim;

// The whole of a file (a host path) into `bytes`, for the decoding threads;
// false when it is not a regular file, is larger than kMostMediaFileBytes,
// or cannot be opened or read to its end.
// With `claim`, the file's size is taken from the media budget before any
// room is made for it (false when it would pass the budget).
bool ReadWholeFile(const std::string& file, std::string& bytes, MediaClaim* claim = nullptr);

// The rest of a stream opened for reading into `bytes` (what could be read
// of it); false, saying why as a phrase after the file's name, when the
// file is larger than kMostMediaFileBytes.
bool ReadWholeStream(const Stream& stream, std::string& bytes, std::string& why);

// Whether the stream, read on from where it stands, gives these bytes
// first. Read a piece at a time: a load that finds its file decoded ahead
// checks it without a second copy of the whole file.
bool StreamGives(const Stream& stream, const std::string& bytes);

}  // namespace plat::detail
