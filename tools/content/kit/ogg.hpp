// Ogg Vorbis files for the game's sounds and songs.
#pragma once

#include <string>
#include <vector>

namespace kit {

// Encodes interleaved float samples (-1..1) at 44.1 kHz. The stream's serial
// number comes from the file name, so the bytes repeat exactly run to run.
void write_ogg(const std::string& path, const std::vector<float>& samples, int channels, float quality);

// Encodes a loop (interleaved) so that its end is coded as it runs on into its start:
// the encoder hears the loop's head again after its end, and the stream is cut
// back to the loop's length by the last packet's granule position. Coded
// against the silence that would otherwise follow, the last samples miss the
// first by more than the song's ordinary steps (a tick at every seam).
void write_ogg_loop(const std::string& path, const std::vector<float>& loop, int channels, float quality);

}  // namespace kit
