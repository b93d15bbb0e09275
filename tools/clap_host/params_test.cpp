// The parameters of the built plug-in as a CLAP validator walks them: what
// each one says of itself, texts that read back to themselves, values that
// arrive in another event space, the same values set through a flush and
// through a process call, values read and sent back unchanged, and the
// read-only parameters left alone.

#include "tools/clap_host/testing_block.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace tools::clap_host {
namespace {

// True when the step flag is set; stepped parameters must have whole-number bounds, and the
// helpers below give them rounded values.
bool is_stepped(const ParamDescription& p) {
    return (p.flags & abi::kParamIsStepped) != 0;
}

// One random value in every parameter's range, as events at `time`.
std::vector<abi::EventParamValue> random_values(const std::vector<ParamDescription>& list,
                                                std::mt19937& random, std::uint32_t time = 0) {
    std::vector<abi::EventParamValue> events;
    for (const ParamDescription& p : list) {
        std::uniform_real_distribution<double> in_range(p.min_value, p.max_value);
        double value = in_range(random);
        // Rounding keeps a stepped value in range because the first test checks that its bounds
        // are whole numbers. With bounds 0 and 3, a draw of 2.6 becomes 3.0, never a value past 3.
        if (is_stepped(p)) {
            value = std::round(value);
        }
        events.push_back(param_value_event(time, p.id, value));
    }
    return events;
}

// One value per parameter, in list order. A parameter the plug-in cannot report reads as NaN, and
// since NaN never equals itself, any vector comparison that includes it fails instead of passing
// silently.
std::vector<double> values_of(const HostedPlugin& plugin,
                              const std::vector<ParamDescription>& list) {
    std::vector<double> values;
    for (const ParamDescription& p : list) {
        values.push_back(plugin.param_value(p.id).value_or(std::nan("")));
    }
    return values;
}

TEST(Params, EveryParameterDescribesItselfConsistently) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    // Ids seen so far; insert gives false in second when an id repeats.
    std::set<abi::Id> ids;
    for (const ParamDescription& p : plugin.describe_parameters()) {
        SCOPED_TRACE(p.name);
        EXPECT_FALSE(p.name.empty());
        EXPECT_TRUE(ids.insert(p.id).second) << "id " << p.id << " twice";
        // A module path may be empty. Otherwise it may not start or end with a slash or hold an
        // empty segment, so "a/b" passes and "a//b" fails.
        EXPECT_TRUE(p.module.empty() || (p.module.front() != '/' && p.module.back() != '/' &&
                                         p.module.find("//") == std::string::npos))
            << p.module;
        EXPECT_LE(p.min_value, p.max_value);
        // The optional is compared with the default, so a parameter that reports no value fails
        // here as well.
        EXPECT_EQ(plugin.param_value(p.id), p.default_value) << "starts at its default";
        EXPECT_EQ(p.flags & abi::kParamIsBypass, 0u);
        if (is_stepped(p)) {
            // trunc leaves a whole number unchanged, so a bound of 2.0 passes and 2.5 fails
            // because trunc gives 2.0.
            EXPECT_EQ(p.min_value, std::trunc(p.min_value));
            EXPECT_EQ(p.max_value, std::trunc(p.max_value));
        }
        // A hidden parameter must not also carry the automatable flag.
        if ((p.flags & abi::kParamIsHidden) != 0) {
            EXPECT_EQ(p.flags & abi::kParamIsAutomatable, 0u);
        }
    }
}

TEST(Params, TextsReadBackToTheSameText) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    const abi::PluginParams* params = plugin.params();
    std::mt19937 random(11);
    for (const ParamDescription& p : plugin.describe_parameters()) {
        SCOPED_TRACE(p.name);
        std::uniform_real_distribution<double> in_range(p.min_value, p.max_value);
        // Both ends and three random values for each parameter. Seed 11 makes the draws repeat
        // from run to run.
        for (const double value :
             {p.min_value, p.max_value, in_range(random), in_range(random), in_range(random)}) {
            const std::string text = plugin.param_text(p.id, value);
            ASSERT_FALSE(text.empty()) << value;
            // Starts as NaN, so a call that reports success without writing a value fails the
            // range checks below.
            double parsed = std::nan("");
            ASSERT_TRUE(params->text_to_value(plugin.raw(), p.id, text.c_str(), &parsed))
                << "\"" << text << "\"";
            EXPECT_GE(parsed, p.min_value);
            EXPECT_LE(parsed, p.max_value);
            const std::string again = plugin.param_text(p.id, parsed);
            // The text must survive a round trip unchanged. If 0.1234 shows as "0.12", parsing
            // gives 0.12, and 0.12 must show as "0.12" again.
            EXPECT_EQ(again, text) << "from " << value << " through " << parsed;
            double parsed_again = std::nan("");
            ASSERT_TRUE(params->text_to_value(plugin.raw(), p.id, again.c_str(), &parsed_again));
            // The same text must parse to exactly the same double both times.
            EXPECT_EQ(parsed_again, parsed);
        }
    }
}

TEST(Params, ValuesOfAnotherEventSpaceAreNotOurs) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    const std::vector<ParamDescription> list = plugin.describe_parameters();
    // Read before activation; the process call below must leave every one of these values as it
    // was.
    const std::vector<double> before = values_of(plugin, list);
    ASSERT_TRUE(plugin.activate(48000.0, 512));
    ASSERT_TRUE(plugin.start_processing());
    std::mt19937 random(5);
    TestBlock block(512);
    for (abi::EventParamValue event : random_values(list, random)) {
        // Only the space id changes. A plug-in that ignored the space would apply these values and
        // fail the comparison below.
        event.header.space_id = 0xb33f;
        block.in.add(event);
    }
    ASSERT_EQ(plugin.process(block.process), abi::kProcessContinue);
    EXPECT_EQ(values_of(plugin, list), before);
}

TEST(Params, FlushAndProcessSetTheSameValuesAndState) {
    std::mt19937 random(7);
    std::vector<abi::EventParamValue> events;
    std::vector<double> flushed;
    std::string flushed_state;
    {
        // The first instance lives only in this scope and is destroyed before the second is built.
        // Only the events, the flushed values and the saved state leave it.
        TestHost host;
        HostedPlugin plugin(built_plugin(), host);
        const std::vector<ParamDescription> list = plugin.describe_parameters();
        const std::vector<double> defaults = values_of(plugin, list);
        // Seed 7 makes these events reproducible; the same list is replayed into the second
        // instance.
        events = random_values(list, random);
        InputEventList in;
        for (const abi::EventParamValue& event : events) {
            in.add(event);
        }
        plugin.params()->flush(plugin.raw(), in.list(), nullptr); // inactive: the main thread
        flushed = values_of(plugin, list);
        // Guards against a comparison that would pass trivially because the random values landed
        // on the defaults.
        EXPECT_NE(flushed, defaults);
        // A missing state becomes "" here and "-" at the end, so two missing states never compare
        // equal.
        flushed_state = plugin.save_state().value_or("");
    }
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    ASSERT_TRUE(plugin.activate(44100.0, 512));
    ASSERT_TRUE(plugin.start_processing());
    TestBlock block(512);
    for (const abi::EventParamValue& event : events) {
        abi::EventParamValue without_cookie = event;
        // With the cookie cleared, the process path has to find each parameter by its id alone.
        without_cookie.cookie = nullptr;
        block.in.add(without_cookie);
    }
    ASSERT_EQ(plugin.process(block.process), abi::kProcessContinue);
    // Stopped and deactivated first, so values and state are read from an inactive instance, as
    // they were from the flushed one.
    plugin.stop_processing();
    plugin.deactivate();
    EXPECT_EQ(values_of(plugin, plugin.describe_parameters()), flushed);
    EXPECT_EQ(plugin.save_state().value_or("-"), flushed_state);
}

// Events that send each parameter of the list its value.
void add_values(InputEventList& in, const std::vector<ParamDescription>& list,
                const std::vector<double>& values) {
    // Pairs list and values by index, so values needs at least list.size() entries; values_of
    // yields exactly one per parameter.
    for (std::size_t i = 0; i < list.size(); ++i) {
        in.add(param_value_event(0, list[i].id, values[i]));
    }
}

// A host reads each value and sends it back (a project saved and reopened, automation
// recorded from the current values): nothing moves, through a flush or a process call, at
// the defaults and at random settings.
TEST(Params, ValuesReadAndSentBackStayBitForBit) {
    // The same rounds run once through flush on an inactive instance and once through process on
    // an active one.
    for (const bool through_process : {false, true}) {
        SCOPED_TRACE(through_process ? "process" : "flush");
        TestHost host;
        HostedPlugin plugin(built_plugin(), host);
        const std::vector<ParamDescription> list = plugin.describe_parameters();
        // The parameter count is pinned, so adding or removing a parameter fails here until the
        // number is updated.
        ASSERT_EQ(list.size(), 141u);
        if (through_process) {
            ASSERT_TRUE(plugin.activate(48000.0, 512));
            ASSERT_TRUE(plugin.start_processing());
        }
        const auto send = [&](InputEventList& in) {
            if (through_process) {
                // Each send builds a fresh 64-sample block and points its input at the given list
                // instead of the block's own.
                TestBlock block(64);
                block.process.in_events = in.list();
                ASSERT_EQ(plugin.process(block.process), abi::kProcessContinue);
            } else {
                plugin.params()->flush(plugin.raw(), in.list(), nullptr);
            }
        };
        std::mt19937 random(17);
        // Round 0 sends the defaults back; rounds 1 to 19 first move every parameter to a random
        // setting.
        for (int round = 0; round < 20; ++round) {
            if (round > 0) {
                InputEventList settings;
                for (const abi::EventParamValue& event : random_values(list, random)) {
                    settings.add(event);
                }
                send(settings);
            }
            const std::vector<double> values = values_of(plugin, list);
            const std::optional<std::string> state = plugin.save_state();
            ASSERT_TRUE(state.has_value());
            InputEventList again;
            add_values(again, list, values);
            send(again);
            // Exact double equality: a value that drifts by one rounding step, or a NaN from
            // values_of, fails the round.
            EXPECT_EQ(values_of(plugin, list), values) << "round " << round;
            // The state must also be byte for byte the one saved before the values were sent back.
            EXPECT_EQ(plugin.save_state(), state) << "round " << round;
        }
    }
}

// The rack order and the pads are read-only to hosts: their values come from the editor
// and the saved state alone.
TEST(Params, ReadOnlyParametersKeepTheirValuesWhateverTheHostSends) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    const std::vector<ParamDescription> list = plugin.describe_parameters();
    std::vector<ParamDescription> read_only;
    for (const ParamDescription& p : list) {
        if ((p.flags & abi::kParamIsReadonly) != 0) {
            read_only.push_back(p);
        }
    }
    // The read-only count is pinned as well.
    ASSERT_EQ(read_only.size(), 24u);
    const std::vector<double> before = values_of(plugin, read_only);
    InputEventList to_the_ends;
    for (const ParamDescription& p : read_only) {
        // Each parameter gets its maximum and then its minimum, so whichever end its value sits
        // at, it is still sent the other one.
        to_the_ends.add(param_value_event(0, p.id, p.max_value));
        to_the_ends.add(param_value_event(0, p.id, p.min_value));
    }
    // The list goes first through flush while inactive, and later through process once active.
    plugin.params()->flush(plugin.raw(), to_the_ends.list(), nullptr);
    EXPECT_EQ(values_of(plugin, read_only), before);
    ASSERT_TRUE(plugin.activate(48000.0, 512));
    ASSERT_TRUE(plugin.start_processing());
    TestBlock block(64);
    // The list built above is reused unchanged as the block's input.
    block.process.in_events = to_the_ends.list();
    ASSERT_EQ(plugin.process(block.process), abi::kProcessContinue);
    EXPECT_EQ(values_of(plugin, read_only), before);
}

} // namespace
} // namespace tools::clap_host
