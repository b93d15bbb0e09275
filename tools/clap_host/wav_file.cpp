/*
 * Writes two float channels as a stereo 32-bit float WAV file. Two helpers emit integers as
 * little-endian bytes. write_wav lays out the 44-byte RIFF header, then the interleaved samples,
 * and checks the stream once at the end.
 */
#include "tools/clap_host/wav_file.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace tools::clap_host {

namespace {

// Emits the lowest byte first, so 0x11223344 is written as 44 33 22 11, as WAV headers require.
void put_u32(std::ofstream& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 24) & 0xFF)};
    out.write(bytes, 4);
}

void put_u16(std::ofstream& out, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    out.write(bytes, 2);
}

} // namespace

void write_wav(const std::string& path, const std::vector<float>& left,
               const std::vector<float>& right, unsigned sample_rate) {
    constexpr std::uint16_t kFloatFormat = 3;
    constexpr std::uint16_t kChannels = 2;
    constexpr std::uint16_t kBytesPerSample = 4;
    // The shorter channel sets the length; any extra samples in the longer one are dropped.
    const auto frames = static_cast<std::uint32_t>(std::min(left.size(), right.size()));
    const std::uint32_t data_bytes = frames * kChannels * kBytesPerSample;

    std::ofstream out(path, std::ios::binary);
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data header, plus the samples.
    put_u32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put_u32(out, 16);
    put_u16(out, kFloatFormat);
    put_u16(out, kChannels);
    put_u32(out, sample_rate);
    // Bytes per second: at 48000 Hz this is 48000 × 2 × 4 = 384000.
    put_u32(out, sample_rate * kChannels * kBytesPerSample);
    put_u16(out, kChannels * kBytesPerSample);
    put_u16(out, 8 * kBytesPerSample);
    out.write("data", 4);
    put_u32(out, data_bytes);
    // Each frame holds the left sample and then the right one.
    for (std::uint32_t i = 0; i < frames; ++i) {
        out.write(reinterpret_cast<const char*>(&left[i]), 4);
        out.write(reinterpret_cast<const char*>(&right[i]), 4);
    }
    // Checked once here: a failed write leaves the stream in a failed state, so any earlier
    // failure shows up.
    if (!out) {
        throw std::runtime_error("writing " + path + " failed");
    }
}

} // namespace tools::clap_host
