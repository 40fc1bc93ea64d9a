// Mastering of the rendered sounds. The game adds the song and every effect
// at full gain, so the levels leave room: a song at full volume with the
// three loudest effects started together must stay below full scale.
#pragma once

#include <cstddef>
#include <vector>

namespace kit {

// Peak of a song, and of an effect at gain 1, as rendered: 0.22 + 3 x 0.2
// leaves 18% for what the lossy coding adds on top (up to a fifth on a
// limited song, a sixth on a sharp effect).
constexpr double kSongPeak = 0.22;
constexpr double kEffectPeak = 0.2;
// Where a song's limiter starts, as a share of its unlimited peak.
constexpr double kSongLimit = 0.6;

// Removes the DC offset of interleaved stereo that loops: the mean of each
// channel, which keeps the seam intact.
void remove_loop_dc(std::vector<float>& stereo);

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
// then its peak set to `peak`.
void master_one_shot(std::vector<double>& mono, double peak);

}  // namespace kit
