// Mastering of the rendered sounds. The game adds the song and every effect
// at full gain, so the levels leave room: a song at full volume with the
// two loudest effects started together must stay below full scale. Songs
// and effects are set by their loudness as heard (kit/loudness.hpp), so an
// effect sounds as loud as the music it plays over, whatever its timbre.
#pragma once

#include <cstddef>
#include <vector>

namespace kit {

// Peak a song's limiter sets before the song is set to its loudness.
constexpr double kSongPeak = 0.22;
// Where a song's limiter starts, as a share of its unlimited peak; lower,
// down to the deepest, for a song that would peak above its ceiling at its
// loudness.
constexpr double kSongLimit = 0.6;
constexpr double kSongDeepestLimit = 0.35;
constexpr double kSongCeiling = 0.28;

// Loudness as heard at full volume, in LUFS (a mono effect plays on both
// sides). Every song's integrated loudness; a one-shot effect's loudest
// 400 ms, level with the songs; a sustained sound (a hum or a vehicle,
// heard for seconds under the song) a little under them.
constexpr double kSongLoudness = -18.5;
constexpr double kEffectLoudness = -18.5;
constexpr double kSustainedLoudness = -21.5;
// No effect peaks above this: a sharp sound that would is limited instead.
constexpr double kEffectCeiling = 0.32;

// Loudness of a mono sound played on both sides: its loudest 400 ms, or
// (loop) the integrated loudness of the loop.
double heard_loudness(const std::vector<double>& mono, bool loop);

// Peak limiter over a sound that does not loop: the gain falls ahead of
// each peak above `ceiling` (absolute) and recovers from nothing to full in
// `release` seconds.
void limit_peaks(std::vector<double>& mono, double ceiling, double release);

// Removes the DC offset of interleaved stereo that loops: the mean of each
// channel, which keeps the seam intact.
void remove_loop_dc(std::vector<float>& stereo);

// Integrated loudness of interleaved stereo.
double stereo_loudness(const std::vector<float>& stereo);

// Stereo-linked peak limiter over a loop: the gain falls ahead of a peak so
// that nothing exceeds `threshold` (of the loop's peak), and recovers over
// about a tenth of a second; it runs round the loop so the seam stays clean.
// Scales the result so its peak is `peak`.
void limit_loop(std::vector<float>& stereo, double threshold, double peak);

// Rotates a stereo loop that begins on its downbeat so that it begins
// `earliest` to `latest` frames before it, at the frame where both channels
// are nearest zero and move least: only the tails of the loop's end ring
// there. A raised-cosine dip of `dip` frames either side then takes what is
// left of that frame's value out, so the loop starts on silence (no click
// when it starts) and its end still runs smoothly into its start. Returns
// the frames now ahead of the downbeat.
std::size_t start_at_rest(std::vector<float>& stereo, std::size_t earliest, std::size_t latest, std::size_t dip);

// A one-shot effect: a high-pass at 20 Hz against any offset, short
// raised-cosine fades in and out so it neither starts nor stops on a step,
// then set to `loudness` (heard_loudness); where that would peak above
// `ceiling`, limited just enough that it peaks there at that loudness.
void master_one_shot(std::vector<double>& mono, double loudness, double ceiling);

// A sustained sound that the game starts again each time it ends: the loop
// turned so it begins where it crosses zero (its last sample, the one before
// the crossing, is as near), the rest of both taken out over `dip` samples
// either side, so it starts from and ends on silence and back to back runs
// on as smoothly as anywhere else. Then its offset removed and set to
// `loudness` (integrated, heard on both sides).
void master_sustained(std::vector<double>& mono, double loudness, std::size_t dip);

}  // namespace kit
