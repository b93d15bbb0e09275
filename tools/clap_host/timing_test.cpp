// Events act at their own sample: two instances fed the same blocks, one with
// an extra event, stay identical up to the event's sample and part after it.

#include "tools/clap_host/testing_block.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace tools::clap_host {
namespace {

constexpr std::uint32_t kFrames = 512;

// Renders two blocks on a fresh instance: a chord in the first, then `extra`
// events in the second. Returns the second block's left channel.
std::vector<float> second_block(const std::function<void(InputEventList&)>& extra) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    EXPECT_TRUE(plugin.activate(48000.0, kFrames));
    EXPECT_TRUE(plugin.start_processing());
    TestBlock first(kFrames);
    first.in.add(note_event(abi::kEventNoteOn, 0, 60, 0.9));
    plugin.process(first.process);
    TestBlock second(kFrames);
    extra(second.in);
    plugin.process(second.process);
    EXPECT_TRUE(second.all_finite());
    return second.left;
}

// The first sample at which two renders differ, or the length when they never do.
std::size_t first_difference(const std::vector<float>& a, const std::vector<float>& b) {
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) {
        ++i;
    }
    return i;
}

TEST(Timing, NotesAndControllersActAtTheirSample) {
    const std::vector<float> plain = second_block([](InputEventList&) {});
    struct Case {
        const char* name;
        std::uint32_t at;
        std::function<void(InputEventList&)> add;
    };
    const Case cases[] = {
        {"note on", 100,
         [](InputEventList& in) { in.add(note_event(abi::kEventNoteOn, 100, 67, 1.0)); }},
        {"note off", 300,
         [](InputEventList& in) { in.add(note_event(abi::kEventNoteOff, 300, 60, 0.0)); }},
        {"MIDI note on", 40, [](InputEventList& in) { in.add(midi_event(40, 0x90, 72, 127)); }},
        {"expression", 200, [](InputEventList& in) { in.add(midi_event(200, 0xB0, 11, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> with_event = second_block(c.add);
        const std::size_t differs = first_difference(plain, with_event);
        EXPECT_GE(differs, c.at) << "nothing changes before the event's sample";
        EXPECT_LT(differs, kFrames) << "the event is heard within the block";
    }
}

TEST(Timing, OneChannelGetsTheLeftSignal) {
    const auto render = [](std::uint32_t channels) {
        TestHost host;
        HostedPlugin plugin(built_plugin(), host);
        EXPECT_TRUE(plugin.activate(48000.0, kFrames));
        EXPECT_TRUE(plugin.start_processing());
        TestBlock block(kFrames, channels);
        block.in.add(note_event(abi::kEventNoteOn, 0, 60, 0.9));
        plugin.process(block.process);
        return block;
    };
    const TestBlock stereo = render(2);
    const TestBlock mono = render(1);
    EXPECT_EQ(stereo.left, mono.left);
    EXPECT_TRUE(std::isnan(mono.right[0])) << "no second channel was handed over";
}

} // namespace
} // namespace tools::clap_host
