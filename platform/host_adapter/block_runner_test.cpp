/*
 * Drives run_block and block_output with a plug-in that records each process call as a Part: its
 * length, the level parameter's value, its event times and its tempo. The fixture runs 64-sample
 * stereo buffers, reads the parameter entries from the plug-in's set, and builds points for entry
 * 1 and events at given times. The tests trace the splitting of a block, a zero-length flush,
 * tempo filtering, and which host channels count and are silent.
 */
#include "platform/host_adapter/block_runner.hpp"
#include "platform/host_adapter/testing/parameter_set.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace platform::host {
namespace {

// Records each part of a block as the plug-in sees it.
struct Part {
    std::uint32_t samples = 0;
    int level = 0; // the "level" parameter during the part
    std::vector<std::uint32_t> event_times;
    std::optional<double> tempo;
};

struct RecordingPlugin final : PluginInterface {
    std::shared_ptr<testing::TestingParameterSet> set =
        std::make_shared<testing::TestingParameterSet>();
    std::vector<Part> parts;

    std::shared_ptr<params::ParameterSet> parameter_set() override { return set; }
    float held_sample_rate(float requested) const override { return requested; }
    bool initialize(float) override { return true; }
    void reset() override {}
    std::shared_ptr<Editor> editor() override { return nullptr; }
    ProcessResult process(AudioBlock& block, BlockContext& context) override {
        // The level is read during the call, so it shows the value set before this part began.
        Part part{block.sample_count, set->level.value(), {}, context.tempo_bpm};
        for (const HostEvent& event : context.events) {
            part.event_times.push_back(event.time);
        }
        parts.push_back(part);
        for (std::uint32_t c = 0; c < block.channel_count; ++c) {
            for (std::uint32_t i = 0; i < block.sample_count; ++i) {
                // Writing 1.0 lets a test check that the parts together reach every sample of the
                // buffers.
                block.channels[c][i] = 1.0f;
            }
        }
        return ProcessResult::KeepAlive;
    }
};

struct BlockRunner : ::testing::Test {
    RecordingPlugin plugin;
    std::vector<params::ParamEntry> entries = plugin.set->entries();
    std::vector<float> left = std::vector<float>(64);
    std::vector<float> right = std::vector<float>(64);
    std::atomic<std::uint32_t> latency{0};

    // Level (entry 1, 0..8) at `value` of 8 from `offset` on.
    static ParameterPoint level_at(std::uint32_t offset, int value) {
        // Normalized as value/8, so 3 gives 0.375; is_modulation stays false, so these set base
        // values.
        return {offset, 1, static_cast<float>(value) / 8.0f};
    }
    static HostEvent event_at(std::uint32_t time) {
        HostEvent event;
        event.time = time;
        return event;
    }
    void run(std::uint32_t samples, std::vector<HostEvent> events,
             const std::vector<ParameterPoint>& points, std::optional<double> tempo = {}) {
        float* buffers[2] = {left.data(), right.data()};
        // The events are a copy local to `run`, and run_block rewrites their times in place.
        run_block(plugin, events, points, entries, block_output(buffers, 2, samples), tempo,
                  &latency);
    }
};

TEST_F(BlockRunner, SplitsAtValueChangesAndHandsEachPartItsEvents) {
    plugin.set->level.set_value(0);
    run(64, {event_at(0), event_at(10), event_at(20), event_at(63), event_at(90)},
        {level_at(0, 1), level_at(20, 2), level_at(20, 3), level_at(40, 4), level_at(64, 5)});
    ASSERT_EQ(plugin.parts.size(), 3u);
    EXPECT_EQ(plugin.parts[0].samples, 20u);
    EXPECT_EQ(plugin.parts[0].level, 1) << "a point at sample 0 holds for the first part";
    EXPECT_EQ(plugin.parts[0].event_times, (std::vector<std::uint32_t>{0, 10}));
    EXPECT_EQ(plugin.parts[1].samples, 20u);
    EXPECT_EQ(plugin.parts[1].level, 3) << "of two points at one sample the last holds";
    EXPECT_EQ(plugin.parts[1].event_times, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(plugin.parts[2].samples, 24u);
    EXPECT_EQ(plugin.parts[2].level, 4);
    EXPECT_EQ(plugin.parts[2].event_times, (std::vector<std::uint32_t>{23, 50}))
        << "times count from the part's start; the last part takes the late events";
    EXPECT_EQ(plugin.set->level.value(), 5) << "a point past the end holds after the block";
    // The first part wrote sample 0, and the last part's shifted pointers reached sample 63.
    EXPECT_EQ(left[63], 1.0f);
    EXPECT_EQ(right[0], 1.0f);
}

TEST_F(BlockRunner, EmptyBlockSetsValuesAndKeepsEveryEvent) {
    // With no samples, the point at 0 is applied before the single call and the point at 3 after
    // it, so the level ends at 7.
    run(0, {event_at(0), event_at(7)}, {level_at(0, 6), level_at(3, 7)});
    ASSERT_EQ(plugin.parts.size(), 1u);
    EXPECT_EQ(plugin.parts[0].samples, 0u);
    EXPECT_EQ(plugin.parts[0].event_times.size(), 2u);
    EXPECT_EQ(plugin.set->level.value(), 7);
}

TEST_F(BlockRunner, TempoOnlyWhenAHostCanMeanIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each is refused for its own reason: NaN, zero, negative, above a million BPM, infinite.
    for (const double tempo : {nan, 0.0, -120.0, 1e9, std::numeric_limits<double>::infinity()}) {
        plugin.parts.clear();
        run(8, {}, {}, tempo);
        // at(0) fails cleanly if process was never called, instead of reading past the end.
        EXPECT_FALSE(plugin.parts.at(0).tempo.has_value()) << tempo;
    }
    plugin.parts.clear();
    run(8, {}, {}, 93.5);
    EXPECT_EQ(plugin.parts.at(0).tempo, 93.5);
}

TEST(BlockOutput, LeadingChannelsWithABufferAndTheirSilence) {
    float a[4] = {0, 0, 0, 0};
    float b[4] = {0, 0, 0.5f, 0};
    float* both[3] = {a, b, a};
    // Three buffers offered, two kept.
    BlockOutput output = block_output(both, 3, 4);
    EXPECT_EQ(output.channel_count, 2u) << "stereo at most";
    // Bit 0 for `a`, which is all zeros; `b` holds 0.5 and is not silent.
    EXPECT_EQ(silent_channels(output), 1u);
    float* gap[2] = {nullptr, b};
    // A null first buffer leaves no leading channel, even though the second one has a buffer.
    EXPECT_EQ(block_output(gap, 2, 4).channel_count, 0u);
    EXPECT_EQ(block_output(nullptr, 2, 4).channel_count, 0u);
    EXPECT_EQ(silent_channels(block_output(both, 2, 0)), 0u) << "no samples, no silence";
}

} // namespace
} // namespace platform::host
