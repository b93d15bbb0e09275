// Saved states of the built plug-in as a CLAP validator checks them: a state
// loaded into a new instance saves to the same bytes, whether the streams move
// all at once or a few bytes at a time, the host is asked to read the loaded
// values, and bytes that are no state are refused without harm.

#include "tools/clap_host/testing_block.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace tools::clap_host {
namespace {

// A state of an instance whose every parameter was set to a random value in
// range through a process call.
std::string randomized_state(std::uint32_t seed) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    EXPECT_TRUE(plugin.activate(48000.0, 512));
    EXPECT_TRUE(plugin.start_processing());
    std::mt19937 random(seed);
    TestBlock block(512);
    for (const ParamDescription& p : plugin.describe_parameters()) {
        std::uniform_real_distribution<double> in_range(p.min_value, p.max_value);
        block.in.add(param_value_event(0, p.id, in_range(random)));
    }
    EXPECT_EQ(plugin.process(block.process), abi::kProcessContinue);
    return plugin.save_state().value_or("");
}

TEST(StateFiles, ALoadedStateSavesToTheSameBytes) {
    const std::string saved = randomized_state(3);
    ASSERT_FALSE(saved.empty());
    struct Streams {
        std::size_t read_chunk;
        std::size_t write_chunk;
    };
    for (const Streams streams : {Streams{SIZE_MAX, SIZE_MAX}, Streams{17, 23}, Streams{1, 1}}) {
        SCOPED_TRACE(testing::Message() << streams.read_chunk << "/" << streams.write_chunk);
        TestHost host;
        HostedPlugin plugin(built_plugin(), host);
        ASSERT_TRUE(plugin.load_state(saved, streams.read_chunk));
        EXPECT_EQ(plugin.save_state(streams.write_chunk), saved);
    }
}

// A loaded state changed the values behind the host's back: the host is asked,
// from the main thread, to read them again. A refused one changed nothing.
TEST(StateFiles, ALoadedStateHasTheHostRescanTheValues) {
    const std::string saved = randomized_state(5);
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    ASSERT_TRUE(plugin.activate(48000.0, 512));
    ASSERT_TRUE(plugin.load_state(saved));
    EXPECT_EQ(host.rescans.load(), 1);
    EXPECT_EQ(host.rescan_flags.load(), abi::kParamRescanValues);
    EXPECT_FALSE(plugin.load_state("no state"));
    EXPECT_EQ(host.rescans.load(), 1);
    EXPECT_EQ(host.thread_violations.load(), 0) << host.last_violation.load();
}

TEST(StateFiles, BytesThatAreNoStateAreRefusedAndChangeNothing) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    const std::string before = plugin.save_state().value_or("");
    EXPECT_FALSE(plugin.load_state(""));
    std::mt19937 random(13);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int chunk = 0; chunk < 3; ++chunk) {
        std::string garbage(1 << 20, '\0');
        for (char& c : garbage) {
            c = static_cast<char>(byte(random));
        }
        EXPECT_FALSE(plugin.load_state(garbage, 4096));
    }
    // A length that promises more than comes, and one beyond any state.
    const std::string promise_more = std::string("\x40\0\0\0\0\0\0\0{}", 10);
    EXPECT_FALSE(plugin.load_state(promise_more));
    const std::string huge = std::string("\xff\xff\xff\xff\xff\xff\xff\x7f{}", 10);
    EXPECT_FALSE(plugin.load_state(huge));
    EXPECT_EQ(plugin.save_state(), before);
}

} // namespace
} // namespace tools::clap_host
