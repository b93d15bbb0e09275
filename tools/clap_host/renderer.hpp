#pragma once

// Renders a score through a hosted plug-in as a host would: activation at the
// rate, processing in blocks with the score's events timed inside each block,
// a transport with a tempo, and a restart whenever the plug-in asks for one
// (as it does when its latency changes). Reports how much faster than real
// time the rendering ran.

#include "tools/clap_host/score.hpp"
#include "tools/clap_host/test_host.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tools::clap_host {

struct RenderSettings {
    double sample_rate = 48000.0;
    std::uint32_t block_frames = 512;
    // Length of the render; by default the last event plus the tail.
    std::optional<double> duration_s;
    double tail_s = 1.0;
    double tempo_bpm = 120.0;
};

struct RenderResult {
    std::vector<float> left;
    std::vector<float> right;
    double wall_seconds = 0.0;
    std::uint32_t restarts = 0;
    std::uint32_t final_latency = 0;

    // Audio seconds rendered per second of wall time.
    double realtime_factor(double sample_rate) const;
};

// The parameter number of a text id, by the rule hosts know parameters by.
abi::Id parameter_number(const std::string& id);

// Throws std::runtime_error when the plug-in cannot be activated.
RenderResult render_score(HostedPlugin& plugin, TestHost& host,
                          const std::vector<ScoreEvent>& score, const RenderSettings& settings);

} // namespace tools::clap_host
