// Ogg Vorbis files for the game's sounds and songs.
#pragma once

#include <string>
#include <vector>

namespace kit {

// Encodes interleaved float samples (-1..1) at 44.1 kHz. The stream's serial
// number comes from the file name, so the bytes repeat exactly run to run.
void write_ogg(const std::string& path, const std::vector<float>& samples, int channels, float quality);

}  // namespace kit
