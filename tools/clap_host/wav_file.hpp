#pragma once

// Writes stereo 32-bit float WAV files.

#include <string>
#include <vector>

namespace tools::clap_host {

// Throws std::runtime_error when the file cannot be written.
void write_wav(const std::string& path, const std::vector<float>& left,
               const std::vector<float>& right, unsigned sample_rate);

} // namespace tools::clap_host
