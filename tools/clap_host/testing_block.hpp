#pragma once

// Test helpers: the built plug-in library, opened once per test binary, and a
// block of stereo output with its event lists, ready to hand to a process call.

#include "tools/clap_host/event_lists.hpp"
#include "tools/clap_host/plugin_library.hpp"
#include "tools/clap_host/test_host.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tools::clap_host {

inline const PluginLibrary& built_plugin() {
    static const PluginLibrary library(TAVLIN_CLAP_PATH);
    return library;
}

struct TestBlock {
    std::vector<float> left;
    std::vector<float> right;
    float* channels[2] = {nullptr, nullptr};
    abi::AudioBuffer buffer{};
    abi::EventTransport transport{};
    InputEventList in;
    OutputEventList out;
    abi::Process process{};

    explicit TestBlock(std::uint32_t frames, std::uint32_t channel_count = 2) {
        // NaN everywhere first: whatever the plug-in leaves unwritten shows.
        left.assign(frames, std::numeric_limits<float>::quiet_NaN());
        right.assign(frames, std::numeric_limits<float>::quiet_NaN());
        channels[0] = left.data();
        channels[1] = right.data();
        buffer = {channels, nullptr, channel_count, 0, 0};
        transport.header = {sizeof(transport), 0, abi::kCoreEventSpace, abi::kEventTransport, 0};
        transport.flags = abi::kTransportHasTempo | abi::kTransportIsPlaying;
        transport.tempo = 120.0;
        process.frames_count = frames;
        process.transport = &transport;
        process.audio_outputs = &buffer;
        process.audio_outputs_count = 1;
        process.in_events = in.list();
        process.out_events = out.list();
    }

    bool all_finite(std::uint32_t channel_count = 2) const {
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!std::isfinite(left[i]) || (channel_count > 1 && !std::isfinite(right[i]))) {
                return false;
            }
        }
        return true;
    }

    // What a CLAP validator asks of every output: finite samples, none of them
    // subnormal, and every channel the plug-in marks constant truly constant.
    bool clean(std::uint32_t frames) const {
        const auto sound = [](float x) {
            return std::isfinite(x) && (x == 0.0f || std::isnormal(x));
        };
        for (std::uint32_t i = 0; i < frames; ++i) {
            if (!sound(left[i]) || !sound(right[i])) {
                return false;
            }
        }
        const std::vector<float>* channel[2] = {&left, &right};
        for (std::uint32_t c = 0; c < 2; ++c) {
            if ((buffer.constant_mask >> c & 1u) != 0) {
                for (std::uint32_t i = 1; i < frames; ++i) {
                    if ((*channel[c])[i] != (*channel[c])[0]) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
};

} // namespace tools::clap_host
