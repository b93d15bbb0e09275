#pragma once

// A plug-in for the adapter's tests: the state tests' small parameter set, a
// latency the test chooses, and a record of every call the adapter makes.

#include "platform/host_adapter/plugin_interface.hpp"
#include "platform/host_adapter/testing/parameter_set.hpp"

#include <atomic>
#include <memory>
#include <vector>

namespace platform::host::vst3::testing {

struct ProcessCall {
    std::uint32_t sample_count = 0;
    std::uint32_t channel_count = 0;
    std::vector<HostEvent> events;
    std::optional<double> tempo_bpm;
    float gain_at_start = 0.0f; // the "gain" parameter's plain value when called
};

struct PluginRecord {
    std::vector<float> initialized_rates;
    // The plug-in runs at rates up to this one.
    float highest_rate = 192000.0f;
    int resets = 0;
    int destroyed = 0;
    std::vector<ProcessCall> calls;
    std::uint32_t latency_samples = 0; // what the plug-in reports from its next block
    std::shared_ptr<Editor> editor;    // the plug-in's editor object, if any
};

class TestingPlugin final : public PluginInterface {
public:
    explicit TestingPlugin(PluginRecord& record)
        : record_(record), parameters_(std::make_shared<host::testing::TestingParameterSet>()) {}
    ~TestingPlugin() override { ++record_.destroyed; }

    std::shared_ptr<params::ParameterSet> parameter_set() override { return parameters_; }
    float held_sample_rate(float requested) const override {
        return requested < record_.highest_rate ? requested : record_.highest_rate;
    }
    bool initialize(float sample_rate) override {
        record_.initialized_rates.push_back(sample_rate);
        return true;
    }
    void reset() override { ++record_.resets; }
    std::shared_ptr<Editor> editor() override { return record_.editor; }

    // Writes 0.25 into channel 0 and -0.25 into channel 1 so tests see what was rendered.
    ProcessResult process(AudioBlock& block, BlockContext& context) override {
        record_.calls.push_back(ProcessCall{block.sample_count,
                                            block.channel_count,
                                            {context.events.begin(), context.events.end()},
                                            context.tempo_bpm,
                                            parameters_->gain.value()});
        for (std::uint32_t c = 0; c < block.channel_count; ++c) {
            for (std::uint32_t i = 0; i < block.sample_count; ++i) {
                block.channels[c][i] = c == 0 ? 0.25f : -0.25f;
            }
        }
        if (context.latency_samples != nullptr) {
            context.latency_samples->exchange(record_.latency_samples);
        }
        return ProcessResult::KeepAlive;
    }

    host::testing::TestingParameterSet& parameters() { return *parameters_; }

private:
    PluginRecord& record_;
    std::shared_ptr<host::testing::TestingParameterSet> parameters_;
};

} // namespace platform::host::vst3::testing
