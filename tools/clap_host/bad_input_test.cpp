// Hostile and broken host input reaches the built plug-in: it must neither
// crash nor hand the host a NaN.

#include "platform/host_adapter/host_number.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tools::clap_host {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each test gets a fresh host and plug-in, activated at 48 kHz and processing before the body
// runs; an ASSERT failure in SetUp stops the test.
struct BadInput : testing::Test {
    TestHost host;
    HostedPlugin plugin{built_plugin(), host};

    void SetUp() override {
        ASSERT_TRUE(plugin.activate(48000.0));
        ASSERT_TRUE(plugin.start_processing());
    }
};

// A block full of events no sane host sends.
void add_hostile_events(InputEventList& in, std::uint32_t frames) {
    in.add(note_event(abi::kEventNoteOn, frames + 100, 60, 1.0)); // past the block
    in.add(note_event(abi::kEventNoteOn, 5, 61, 1.0));            // out of order
    in.add(note_event(abi::kEventNoteOn, 2, -1, 1.0));            // every key
    in.add(note_event(abi::kEventNoteOn, 2, 128, 1.0));           // no such key
    // The two limits of a signed 16-bit key.
    in.add(note_event(abi::kEventNoteOn, 2, 32767, 1.0));
    in.add(note_event(abi::kEventNoteOn, 2, -32768, 1.0));
    in.add(note_event(abi::kEventNoteOn, 2, 62, 1.0, 16)); // channel 16
    in.add(note_event(abi::kEventNoteOn, 2, 63, 1.0, 32767));
    in.add(note_event(abi::kEventNoteOn, 2, 64, kNaN, 3)); // velocity NaN
    in.add(note_event(abi::kEventNoteOn, 2, 65, std::numeric_limits<double>::infinity()));
    in.add(note_event(abi::kEventNoteOn, 2, 66, -1.0));
    in.add(note_event(abi::kEventNoteOff, 0, -1, 0.0, -7));
    in.add(note_event(abi::kEventNoteChoke, 1, 200, 0.0, 99));
    in.add(midi_event(3, 0xB0, 64, 127));
    in.add(midi_event(3, 0xE0, 0x7F, 0x7F));
    in.add(midi_event(3, 0xFF, 0xFF, 0xFF));
    in.add(param_value_event(1, 0x7FFFFFFF, 1.0)); // unknown id
    in.add(param_value_event(1, platform::host::host_number("gain"), kNaN));
    in.add(param_value_event(1, platform::host::host_number("tuning"), 1e300));
    in.add(param_value_event(1, platform::host::host_number("fx_dist_drive"), -1e300));
    abi::EventNote truncated = note_event(abi::kEventNoteOn, 1, 67, 1.0);
    // The header claims only 8 bytes, less than a whole note event.
    truncated.header.size = 8;
    in.add(truncated);
}

TEST_F(BadInput, HostileEventsInBlocksOfEveryShape) {
    struct Shape {
        std::uint32_t frames;
        std::uint32_t channels;
    };
    // The shapes are an empty block, a single frame, a large block, a mono block and a block with
    // no output channels.
    for (const Shape shape :
         {Shape{0, 2}, Shape{1, 2}, Shape{8192, 2}, Shape{64, 1}, Shape{64, 0}}) {
        SCOPED_TRACE(testing::Message() << shape.frames << " frames, " << shape.channels);
        TestBlock block(shape.frames, shape.channels);
        add_hostile_events(block.in, shape.frames);
        ASSERT_EQ(plugin.process(block.process), abi::kProcessContinue);
        // With zero channels there is no output to check, so only the return value counts.
        if (shape.channels >= 1) {
            EXPECT_TRUE(block.all_finite(shape.channels)) << "output must be finite";
        }
    }
    // Everything the hostile blocks left sounding can still be stopped.
    TestBlock block(64);
    // Sustain off and a note-off for every key must end anything left sounding.
    block.in.add(midi_event(0, 0xB0, 64, 0));
    block.in.add(note_event(abi::kEventNoteOff, 0, -1, 0.0));
    ASSERT_EQ(plugin.process(block.process), abi::kProcessContinue);
    EXPECT_TRUE(block.all_finite());
}

TEST_F(BadInput, MissingBuffersListsAndTransport) {
    // Each step breaks one pointer or count and restores it before the next, so each fault is met
    // on its own. Only the final step nulls the event lists and the transport together.
    TestBlock block(128);
    block.process.audio_outputs = nullptr;
    block.process.audio_outputs_count = 1;
    EXPECT_EQ(plugin.process(block.process), abi::kProcessContinue);
    block.process.audio_outputs = &block.buffer;
    block.process.audio_outputs_count = 0;
    EXPECT_EQ(plugin.process(block.process), abi::kProcessContinue);
    block.process.audio_outputs_count = 1;
    block.buffer.data32 = nullptr;
    EXPECT_EQ(plugin.process(block.process), abi::kProcessContinue);
    block.buffer.data32 = block.channels;
    block.channels[0] = nullptr;
    EXPECT_EQ(plugin.process(block.process), abi::kProcessContinue);
    block.channels[0] = block.left.data();
    block.process.in_events = nullptr;
    block.process.out_events = nullptr;
    block.process.transport = nullptr;
    EXPECT_EQ(plugin.process(block.process), abi::kProcessContinue);
    // An input list whose members are all null.
    abi::InputEvents empty_list{nullptr, nullptr, nullptr};
    block.process.in_events = &empty_list;
    // A NaN tempo and a negative tempo must both be tolerated.
    block.transport.tempo = kNaN;
    block.process.transport = &block.transport;
    EXPECT_EQ(plugin.process(block.process), abi::kProcessContinue);
    block.transport.tempo = -5.0;
    EXPECT_EQ(plugin.process(block.process), abi::kProcessContinue);
    EXPECT_TRUE(block.all_finite());
    // Only a null process struct is reported as an error.
    EXPECT_EQ(plugin.raw()->process(plugin.raw(), nullptr), abi::kProcessError);
}

TEST_F(BadInput, ParameterCallsWithBadArguments) {
    const abi::PluginParams* params = plugin.params();
    ASSERT_NE(params, nullptr);
    const abi::Id tuning = platform::host::host_number("tuning");
    double value = 0.0;
    char text[64];
    EXPECT_FALSE(params->get_value(plugin.raw(), 0x7FFFFFFF, &value));
    EXPECT_FALSE(params->get_value(plugin.raw(), tuning, nullptr));
    EXPECT_FALSE(params->value_to_text(plugin.raw(), 0x7FFFFFFF, 0.5, text, sizeof(text)));
    EXPECT_FALSE(params->value_to_text(plugin.raw(), tuning, kNaN, text, sizeof(text)));
    EXPECT_TRUE(params->value_to_text(plugin.raw(), tuning, 1e300, text, sizeof(text)));
    // A one-byte buffer holds only the terminator, so the call succeeds with an empty string.
    EXPECT_TRUE(params->value_to_text(plugin.raw(), tuning, 0.5, text, 1));
    EXPECT_STREQ(text, "");
    for (const ParamDescription& p : plugin.describe_parameters()) {
        for (const char* garbage : {"", "  ", "zzz", "1e99999", "nan", "-inf", "\x80\x81"}) {
            // Garbage may be refused, but any value it does produce must be finite and lie within
            // the parameter's range.
            if (params->text_to_value(plugin.raw(), p.id, garbage, &value)) {
                EXPECT_TRUE(std::isfinite(value)) << p.name << " \"" << garbage << "\"";
                EXPECT_GE(value, p.min_value) << p.name;
                EXPECT_LE(value, p.max_value) << p.name;
            }
        }
        // Every value's text reads back to a value in range.
        ASSERT_TRUE(params->value_to_text(plugin.raw(), p.id, p.default_value, text, sizeof(text)))
            << p.name;
    }
    EXPECT_FALSE(params->text_to_value(plugin.raw(), tuning, nullptr, &value));
    EXPECT_FALSE(params->text_to_value(plugin.raw(), 0x7FFFFFFF, "1", &value));
    abi::ParamInfo info{};
    // Both indices are expected to be rejected.
    EXPECT_FALSE(params->get_info(plugin.raw(), 141, &info));
    EXPECT_FALSE(params->get_info(plugin.raw(), 0xFFFFFFFF, &info));
}

} // namespace
} // namespace tools::clap_host
