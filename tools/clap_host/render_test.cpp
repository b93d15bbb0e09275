// The test host's own paths through the built plug-in: rendering a score with
// a latency change in the middle, and saving and restoring an instance.

#include "platform/host_adapter/host_number.hpp"
#include "tools/clap_host/renderer.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace tools::clap_host {
namespace {

TEST(Render, ScoreWithLatencyChanges) {
    std::istringstream text(R"(
        # a chord, the distortion switched on and off again
        0.00 param fx_dist_on 0
        0.00 on 60 0.8
        0.00 on 64 0.8 1
        0.10 cc 64 1.0
        0.20 param fx_dist_on 1
        0.30 off 60
        0.40 param fx_dist_on 0
        0.45 bend 0.75
        0.50 off 64 1
    )");
    // Nine events: the comment line and the blank lines yield none.
    const std::vector<ScoreEvent> score = parse_score(text);
    ASSERT_EQ(score.size(), 9u);
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    RenderSettings settings;
    settings.sample_rate = 44100.0;
    settings.block_frames = 256;
    settings.tail_s = 0.2;
    const RenderResult result = render_score(plugin, host, score, settings);
    // The last event is at 0.5 s and the tail adds 0.2 s, so 0.7 × 44100 = 30870 samples.
    EXPECT_EQ(result.left.size(), 30870u); // 0.7 s
    EXPECT_EQ(result.restarts, 2u) << "on: restart to report 31 samples; off: back to 0";
    EXPECT_EQ(host.latency_changes.load(), 2);
    // The distortion is switched off again at 0.40 s, so the render ends with no latency.
    EXPECT_EQ(result.final_latency, 0u);
    for (float sample : result.left) {
        ASSERT_TRUE(std::isfinite(sample));
    }
}

TEST(Render, ScoreErrorsNameTheLine) {
    std::istringstream text("0 on 60 1\n\n1.0 wobble 3\n");
    try {
        parse_score(text);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "score line 3: unknown kind \"wobble\"");
    }
}

TEST(State, SaveAndRestoreThroughTheHost) {
    TestHost host;
    // Both instances share one host.
    HostedPlugin first(built_plugin(), host);
    const abi::Id drawbar = platform::host::host_number("pos_1");
    const abi::Id mode = platform::host::host_number("fx_filter_mode");
    InputEventList in;
    in.add(param_value_event(0, drawbar, 3.0));
    in.add(param_value_event(0, mode, 2.0));
    // Set by flush on an inactive instance, then saved.
    first.params()->flush(first.raw(), in.list(), nullptr);
    const std::optional<std::string> saved = first.save_state();
    ASSERT_TRUE(saved.has_value());

    HostedPlugin second(built_plugin(), host);
    // The second instance loads the state while active.
    ASSERT_TRUE(second.activate(48000.0));
    ASSERT_TRUE(second.load_state(*saved));
    EXPECT_EQ(second.param_value(drawbar), 3.0);
    EXPECT_EQ(second.param_value(mode), 2.0);
    // Every parameter must match, not only the two that were set.
    for (const ParamDescription& p : first.describe_parameters()) {
        EXPECT_EQ(first.param_value(p.id), second.param_value(p.id)) << p.name;
    }

    // A state cut short by three bytes, eight bytes that are not a state, and an empty string must
    // each be refused.
    EXPECT_FALSE(second.load_state(saved->substr(0, saved->size() - 3)));
    EXPECT_FALSE(second.load_state(std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8)));
    EXPECT_FALSE(second.load_state(""));
    // Checked after all three refusals.
    EXPECT_EQ(second.param_value(drawbar), 3.0) << "a refused state changes nothing";
}

} // namespace
} // namespace tools::clap_host
