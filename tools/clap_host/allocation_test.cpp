// The process call allocates nothing. This binary replaces the global
// operator new and exports it, so the loaded plug-in's allocations are counted
// here too; the count is compared over many blocks with notes, controllers,
// parameter changes and editor-free hosts' usual traffic.

#include "platform/host_adapter/host_number.hpp"
#include "platform/host_adapter/testing/allocation_counter.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <gtest/gtest.h>

namespace tools::clap_host {
namespace {

using platform::host::testing::allocation_count;

TEST(Allocations, CountingReachesThePlugin) {
    const long before = allocation_count.load();
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    EXPECT_GT(allocation_count.load(), before) << "creation allocates, so the counter sees it";
}

TEST(Allocations, ProcessAllocatesNothing) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    ASSERT_TRUE(plugin.activate(48000.0, 512));
    ASSERT_TRUE(plugin.start_processing());
    const abi::Id drive = platform::host::host_number("fx_dist_drive");
    const abi::Id drawbar = platform::host::host_number("pos_3");
    const abi::Id dist_on = platform::host::host_number("fx_dist_on");

    TestBlock block(512);
    long allocations = 0;
    for (int b = 0; b < 400; ++b) {
        block.in.clear();
        block.out.clear();
        const int key = 36 + (b * 7) % 60;
        block.in.add(note_event(abi::kEventNoteOn, 10, key, 0.8, b % 3 == 0 ? -1 : b % 16));
        block.in.add(note_event(abi::kEventNoteOff, 300, 36 + ((b + 5) * 7) % 60, 0.0));
        block.in.add(midi_event(20, 0xB0, 64, b % 8 < 4 ? 127 : 0));
        block.in.add(midi_event(30, static_cast<std::uint8_t>(0xB0 | (b % 16)), 11,
                                static_cast<std::uint8_t>(b % 128)));
        block.in.add(midi_event(40, 0xE0, 0, static_cast<std::uint8_t>(b % 128)));
        block.in.add(midi_event(50, 0xB0, b % 50 == 0 ? 123 : 1, 64));
        block.in.add(param_value_event(0, drive, (b % 10) / 10.0));
        block.in.add(param_value_event(0, drawbar, b % 9));
        block.in.add(param_value_event(0, dist_on, b % 100 < 50 ? 1.0 : 0.0));
        const long before = allocation_count.load();
        plugin.process(block.process);
        allocations += allocation_count.load() - before;
        plugin.run_main_thread_callback();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(block.all_finite());
}

} // namespace
} // namespace tools::clap_host
