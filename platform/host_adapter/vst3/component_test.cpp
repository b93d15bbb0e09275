/*
 * Drives one instance through the calls a host makes, using host-side objects for events,
 * parameter changes, streams and the handler, and a testing plug-in that records each call it
 * receives. The fixture creates the component, queries its processor and controller from the same
 * object and initializes it. activate then sets up processing, activates the instance and starts
 * processing, and process renders into two output arrays. The cases cover the listing of
 * parameters, units and MIDI controllers; value and text conversion; how parameter changes split a
 * block; refused process input; state save and restore; announcements to the host; bus layouts;
 * rate holding; read-only parameters; and reference counts.
 */
#include "platform/host_adapter/host_number.hpp"
#include "platform/host_adapter/testing/glide_samples.hpp"
#include "platform/host_adapter/testing/vst3/host_side/event_list.hpp"
#include "platform/host_adapter/testing/vst3/host_side/host_application.hpp"
#include "platform/host_adapter/testing/vst3/host_side/memory_stream.hpp"
#include "platform/host_adapter/testing/vst3/host_side/parameter_changes.hpp"
#include "platform/host_adapter/testing/vst3/plugin.hpp"
#include "platform/host_adapter/vst3/component.hpp"
#include "platform/host_adapter/vst3/ref_ptr.hpp"
#include "platform/host_adapter/vst3/text.hpp"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace platform::host::vst3 {
namespace {

using host_side::ComponentHandler;
using host_side::EventList;
using host_side::HostApplication;
using host_side::MemoryStream;
using host_side::ParameterChanges;
using testing::PluginRecord;
using testing::TestingPlugin;

// Used both as the promised maximum block size and to size the buffers. The output arrays hold
// twice as much, so a refused block of kMaxBlock + 1 samples still points at real memory.
constexpr std::int32_t kMaxBlock = 256;

// One instance, set up and active as a host leaves it before processing.
class Vst3ComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw pointer is taken before ownership moves into the component, and it stays valid
        // for as long as the component lives.
        auto plugin = std::make_unique<TestingPlugin>(record);
        plugin_ = plugin.get();
        // adopt takes over the single reference that create_component hands its caller.
        component = RefPtr<abi::IComponent>::adopt(create_component(std::move(plugin), "0.1.0"));
        // Both halves are queried from the one object, and the assert stops the test if either is
        // missing.
        processor = RefPtr<abi::IAudioProcessor>::query(component.get());
        controller = RefPtr<abi::IEditController>::query(component.get());
        ASSERT_TRUE(processor && controller);
        // This host is built with false, and the latency test below sees changes told only on
        // controller calls. The host built with true in the run-loop test registers a timer.
        ASSERT_EQ(component->initialize(host->context()), abi::kResultOk);
    }

    void activate(double rate = 48000.0) {
        // The fields, in order: process mode, sample size, largest block and sample rate.
        abi::ProcessSetup setup{abi::kRealtime, abi::kSample32, kMaxBlock, rate};
        ASSERT_EQ(processor->setupProcessing(&setup), abi::kResultOk);
        ASSERT_EQ(component->setActive(1), abi::kResultOk);
        // setProcessing(1) resets the plug-in, which the lifecycle test counts.
        ASSERT_EQ(processor->setProcessing(1), abi::kResultOk);
    }

    // Processes `length` samples of stereo output with the given input.
    abi::tresult process(std::int32_t length, abi::IEventList* events = nullptr,
                         abi::IParameterChanges* changes = nullptr,
                         abi::ProcessContext* context = nullptr) {
        float* channels[2] = {left.data(), right.data()};
        abi::AudioBusBuffers bus{};
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        // Every field left unset stays zero, so a block has no events, changes or context unless
        // they are passed in.
        abi::ProcessData data{};
        data.symbolicSampleSize = abi::kSample32;
        data.numSamples = length;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.inputEvents = events;
        data.inputParameterChanges = changes;
        data.processContext = context;
        const abi::tresult result = processor->process(&data);
        // The flags are copied out before the local bus goes out of scope.
        silence_flags = bus.silenceFlags;
        return result;
    }

    TestingPlugin& plugin() { return *plugin_; }

    // Collects what the testing plug-in receives and sets what it reports, such as its latency.
    PluginRecord record;
    RefPtr<HostApplication> host = RefPtr<HostApplication>::adopt(new HostApplication(false));
    RefPtr<abi::IComponent> component;
    RefPtr<abi::IAudioProcessor> processor;
    RefPtr<abi::IEditController> controller;
    std::array<float, 2 * kMaxBlock> left{};
    std::array<float, 2 * kMaxBlock> right{};
    std::uint64_t silence_flags = 0;

private:
    TestingPlugin* plugin_ = nullptr;
};

std::string utf8(const abi::TChar* text) {
    return utf16_to_utf8(text, abi::kStringSize);
}

TEST_F(Vst3ComponentTest, ListsParametersUnitsAndMidiControllers) {
    // 4 plug-in parameters plus 2080 controller entries: 16 channels of 130 ids each.
    ASSERT_EQ(controller->getParameterCount(), 4 + 2080);
    abi::ParameterInfo info{};

    ASSERT_EQ(controller->getParameterInfo(0, &info), abi::kResultOk);
    EXPECT_EQ(info.id, host_number("gain"));
    EXPECT_EQ(utf8(info.title), "Gain");
    EXPECT_EQ(info.flags, abi::ParameterInfo::kCanAutomate);
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_EQ(info.unitId, abi::kRootUnitId);

    ASSERT_EQ(controller->getParameterInfo(3, &info), abi::kResultOk);
    EXPECT_EQ(info.id, host_number("mode"));
    EXPECT_EQ(info.stepCount, 2);
    EXPECT_EQ(info.flags, abi::ParameterInfo::kCanAutomate | abi::ParameterInfo::kIsList);

    // The MIDI controllers follow, hidden and read-only, up to 2^31 - 1.
    ASSERT_EQ(controller->getParameterInfo(4, &info), abi::kResultOk);
    // The controller ids end at 2^31 - 1, so the first one is 0x80000000 - 2080. They step by 130
    // per channel, with pitch bend at offset 129.
    EXPECT_EQ(info.id, 0x8000'0000u - 2080u);
    EXPECT_EQ(utf8(info.title), "MIDI Ch. 1 CC 0");
    EXPECT_EQ(info.flags, abi::ParameterInfo::kIsHidden | abi::ParameterInfo::kIsReadOnly);
    ASSERT_EQ(controller->getParameterInfo(4 + 2079, &info), abi::kResultOk);
    // Channel 16's pitch bend is base + 15 × 130 + 129 = base + 2079, the last id.
    EXPECT_EQ(info.id, 0x7FFF'FFFFu);
    EXPECT_EQ(utf8(info.title), "MIDI Ch. 16 Pitch Bend");
    // Pitch bend rests at the middle of its range.
    EXPECT_EQ(info.defaultNormalizedValue, 0.5);
    EXPECT_EQ(controller->getParameterInfo(4 + 2080, &info), abi::kInvalidArgument);
    EXPECT_EQ(controller->getParameterInfo(-1, &info), abi::kInvalidArgument);
    EXPECT_EQ(controller->getParameterInfo(0, nullptr), abi::kInvalidArgument);

    // "Group 1" and "Group 1/Inner" become units under the root.
    auto units = RefPtr<abi::IUnitInfo>::query(component.get());
    ASSERT_TRUE(units);
    // The root plus Group 1 and Inner make three units.
    ASSERT_EQ(units->getUnitCount(), 3);
    abi::UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, &unit), abi::kResultOk);
    EXPECT_EQ(unit.id, abi::kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, abi::kNoParentUnitId);
    ASSERT_EQ(units->getUnitInfo(2, &unit), abi::kResultOk);
    EXPECT_EQ(utf8(unit.name), "Inner");
    // Inner sits under Group 1, which is unit 1, and the mode parameter belongs to Inner, which is
    // unit 2.
    EXPECT_EQ(unit.parentUnitId, 1);
    ASSERT_EQ(controller->getParameterInfo(3, &info), abi::kResultOk);
    EXPECT_EQ(info.unitId, 2);

    auto mapping = RefPtr<abi::IMidiMapping>::query(component.get());
    ASSERT_TRUE(mapping);
    abi::ParamID id = 0;
    // Channels are zero-based: channel index 2 with CC 64 gives base + 2 × 130 + 64.
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 2, 64, &id), abi::kResultOk);
    EXPECT_EQ(id, 0x8000'0000u - 2080u + 2 * 130 + 64);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 15, abi::IMidiMapping::kPitchBend, &id),
              abi::kResultOk);
    EXPECT_EQ(id, 0x7FFF'FFFFu);
    // Refused: event bus 1, channel 16 (past the last zero-based channel, 15), controller 130 and
    // controller -1.
    EXPECT_EQ(mapping->getMidiControllerAssignment(1, 0, 1, &id), abi::kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 16, 1, &id), abi::kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 130, &id), abi::kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, -1, &id), abi::kResultFalse);
}

TEST_F(Vst3ComponentTest, NormalizedValuesTextsAndUnknownIds) {
    // level runs over the integers 0..8, so normalized x is plain 8x.
    const abi::ParamID level = host_number("level"); // integer 0..8
    EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(level, 0.5), 4.0);
    EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(level, 2.0), 0.25);
    // 1e300 is held to FLT_MAX, and the handle maps anything past 8 to 1.0.
    EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(level, 1e300), 1.0);

    // 0.75 × 8 = 6 reaches the plug-in at once and reads back as 0.75.
    ASSERT_EQ(controller->setParamNormalized(level, 0.75), abi::kResultOk);
    EXPECT_EQ(plugin().parameters().level.value(), 6);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(level), 0.75);
    // A NaN is refused, and the value stays at 6.
    EXPECT_EQ(controller->setParamNormalized(level, std::nan("")), abi::kInvalidArgument);
    EXPECT_EQ(plugin().parameters().level.value(), 6);

    abi::String128 text{};
    // 0.25 turns into text and parses back to 0.25; text that is not a number is refused.
    ASSERT_EQ(controller->getParamStringByValue(level, 0.25, text), abi::kResultOk);
    abi::ParamValue parsed = -1.0;
    ASSERT_EQ(controller->getParamValueByString(level, text, &parsed), abi::kResultOk);
    EXPECT_DOUBLE_EQ(parsed, 0.25);
    copy_to_utf16("not a number", text, abi::kStringSize);
    EXPECT_EQ(controller->getParamValueByString(level, text, &parsed), abi::kResultFalse);

    // A MIDI controller shows its MIDI value.
    const abi::ParamID bend = 0x7FFF'FFFFu;
    // Normalized 0 is the lowest pitch bend, -8192.
    ASSERT_EQ(controller->getParamStringByValue(bend, 0.0, text), abi::kResultOk);
    EXPECT_EQ(utf8(text), "-8192");
    // bend - 129 + 7 is channel 16's CC 7, whose normalized 1.0 is 127.
    EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(bend - 129 + 7, 1.0), 127.0);

    const abi::ParamID unknown = 12345;
    // An id that is neither a parameter nor a controller is refused by each call and reads back as
    // 0.0.
    EXPECT_EQ(controller->getParamStringByValue(unknown, 0.5, text), abi::kInvalidArgument);
    EXPECT_EQ(controller->setParamNormalized(unknown, 0.5), abi::kInvalidArgument);
    EXPECT_EQ(controller->getParamNormalized(unknown), 0.0);
    // A null text is refused before the id is looked at.
    EXPECT_EQ(controller->getParamValueByString(level, nullptr, &parsed), abi::kInvalidArgument);
}

TEST_F(Vst3ComponentTest, ParameterChangesSplitTheBlockAndControllersBecomeEvents) {
    activate();
    auto events = RefPtr<EventList>::adopt(new EventList);
    events->note_on(40, 0, 60, 0.5f);
    events->note_on(8, 3, 62, 1.0f); // out of order: the adapter sorts
    events->note_off(100, 0, 60);    // past the block: handed on, never applied
    auto changes = RefPtr<ParameterChanges>::adopt(new ParameterChanges);
    // The gain change at sample 16 splits the 64-sample block into parts of 16 and 48 samples.
    changes->add(host_number("gain"), 16, 0.0);                 // lowest gain
    changes->add(0x8000'0000u - 2080u + 1 * 130 + 64, 20, 1.0); // channel 2 sustain
    changes->add(0x8000'0000u - 2080u + 130 + 129, 20, 0.5);    // channel 2 pitch bend
    changes->add(777, 3, 0.5);                                  // unknown: ignored

    abi::ProcessContext context{};
    context.state = abi::ProcessContext::kTempoValid;
    context.tempo = 96.0;
    const float gain_before = plugin().parameters().gain.value();
    record.calls.clear();
    ASSERT_EQ(process(64, events.get(), changes.get(), &context), abi::kResultOk);

    // The plug-in is called twice, once for each part of the split block.
    ASSERT_EQ(record.calls.size(), 2u);
    const auto& first = record.calls[0];
    // The first part ends at the gain change. Only the note on at 8 falls inside it, and the tempo
    // comes from the process context.
    EXPECT_EQ(first.sample_count, 16u);
    EXPECT_EQ(first.gain_at_start, gain_before);
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].time, 8u);
    EXPECT_EQ(first.events[0].kind, HostEventKind::NoteOn);
    EXPECT_EQ(first.events[0].channel, 3);
    EXPECT_EQ(first.events[0].note, 62);
    EXPECT_EQ(first.tempo_bpm, 96.0);

    const auto& second = record.calls[1];
    EXPECT_EQ(second.sample_count, 48u);
    // The second part starts with gain at its lowest, 0.001.
    EXPECT_FLOAT_EQ(second.gain_at_start, 0.001f);
    ASSERT_EQ(second.events.size(), 4u);
    EXPECT_EQ(second.events[0].kind, HostEventKind::ControlChange);
    // Event times are relative to the part: the controller change at 20 lands at 4, and the note
    // on at 40 lands at 24.
    EXPECT_EQ(second.events[0].time, 4u);
    EXPECT_EQ(second.events[0].channel, 1);
    EXPECT_EQ(second.events[0].controller, 64);
    EXPECT_EQ(second.events[0].value, 1.0f);
    // The controller ids become MIDI events: channel index 1's sustain becomes a control change,
    // and its pitch bend becomes a pitch-bend event.
    EXPECT_EQ(second.events[1].kind, HostEventKind::PitchBend);
    EXPECT_EQ(second.events[1].value, 0.5f);
    EXPECT_EQ(second.events[2].time, 24u);
    EXPECT_EQ(second.events[3].kind, HostEventKind::NoteOff);
    // The note off at 100 lies past the block; it is handed on with a time at or beyond the part's
    // length.
    EXPECT_GE(second.events[3].time, second.sample_count);
    // The testing plug-in's output at the last sample. A block that has sound sets no silence
    // flag.
    EXPECT_EQ(left[63], 0.25f);
    EXPECT_EQ(right[63], -0.25f);
    EXPECT_EQ(silence_flags, 0u);
    // The controller's last value is what the host reads back.
    EXPECT_EQ(controller->getParamNormalized(0x8000'0000u - 2080u + 130 + 64), 1.0);
}

TEST_F(Vst3ComponentTest, FlushSetsValuesAndKeepsEventsWithoutRendering) {
    activate();
    // A host flushing a stop: the note off and the pedal release come in a
    // block of no samples and must reach the plug-in all the same.
    auto events = RefPtr<EventList>::adopt(new EventList);
    events->note_off(0, 0, 60);
    auto changes = RefPtr<ParameterChanges>::adopt(new ParameterChanges);
    changes->add(host_number("toggle"), 0, 0.0);
    changes->add(0x8000'0000u - 2080u + 64, 0, 0.0); // channel 1 sustain up
    record.calls.clear();

    // Zero samples and no outputs; apart from the sample size and the inputs, every field stays
    // zero.
    abi::ProcessData data{};
    data.symbolicSampleSize = abi::kSample32;
    data.inputEvents = events.get();
    data.inputParameterChanges = changes.get();
    ASSERT_EQ(processor->process(&data), abi::kResultOk);
    // One call with no samples still carries both events, note off first, and the toggle change is
    // applied.
    ASSERT_EQ(record.calls.size(), 1u);
    EXPECT_EQ(record.calls[0].sample_count, 0u);
    ASSERT_EQ(record.calls[0].events.size(), 2u);
    EXPECT_EQ(record.calls[0].events[0].kind, HostEventKind::NoteOff);
    EXPECT_EQ(record.calls[0].events[1].kind, HostEventKind::ControlChange);
    EXPECT_EQ(record.calls[0].events[1].controller, 64);
    EXPECT_FALSE(plugin().parameters().toggle.value());
}

TEST_F(Vst3ComponentTest, BadProcessInputNeverCrashes) {
    // Before setActive, every block is refused.
    EXPECT_EQ(process(32), abi::kNotInitialized); // not active yet
    activate();
    record.calls.clear();
    EXPECT_EQ(processor->process(nullptr), abi::kInvalidArgument);
    // A block one past the promised maximum and a negative length are both refused without calling
    // the plug-in.
    EXPECT_EQ(process(kMaxBlock + 1), abi::kInvalidArgument);
    EXPECT_EQ(process(-5), abi::kInvalidArgument);
    EXPECT_TRUE(record.calls.empty());

    struct Case {
        const char* what;
        std::int32_t outputs;
        std::int32_t channels;
        bool buffers;
        std::uint32_t rendered_channels;
    };
    // Each output shape still renders. rendered_channels is what the plug-in receives: none
    // without a bus, channels or buffers, and two of the six channels offered.
    const Case cases[] = {
        {"no output buses", 0, 2, true, 0},
        {"a bus without channels", 1, 0, true, 0},
        {"channels without buffers", 1, 2, false, 0},
        {"more channels than the bus has", 1, 6, true, 2},
        {"one channel", 1, 1, true, 1},
    };
    std::array<float*, 6> pointers{};
    std::array<std::array<float, kMaxBlock>, 6> buffers{};
    // Six separate buffers, enough for the widest case.
    for (std::size_t c = 0; c < 6; ++c) {
        pointers[c] = buffers[c].data();
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        record.calls.clear();
        abi::AudioBusBuffers bus{};
        bus.numChannels = test.channels;
        bus.channelBuffers32 = test.buffers ? pointers.data() : nullptr;
        abi::ProcessData data{};
        data.symbolicSampleSize = abi::kSample32;
        data.numSamples = 32;
        data.numOutputs = test.outputs;
        data.outputs = test.outputs > 0 ? &bus : nullptr;
        ASSERT_EQ(processor->process(&data), abi::kResultOk);
        ASSERT_EQ(record.calls.size(), 1u);
        EXPECT_EQ(record.calls[0].channel_count, test.rendered_channels);
    }

    // 64-bit blocks are refused untouched.
    abi::ProcessData data{};
    // 64-bit samples are refused before anything else, and canProcessSampleSize agrees.
    data.symbolicSampleSize = abi::kSample64;
    data.numSamples = 32;
    EXPECT_EQ(processor->process(&data), abi::kInvalidArgument);
    EXPECT_EQ(processor->canProcessSampleSize(abi::kSample64), abi::kResultFalse);
    EXPECT_EQ(processor->canProcessSampleSize(abi::kSample32), abi::kResultOk);

    // Garbage values in the host's queues are skipped or held to range.
    auto changes = RefPtr<ParameterChanges>::adopt(new ParameterChanges);
    // The NaN is skipped and 7.0 is held into range. The 0.0 at sample 1,000,000 lies past the
    // 32-sample block and is set after it, so level ends at 0.
    changes->add(host_number("gain"), -40, std::nan(""));
    changes->add(host_number("level"), -40, 7.0);
    changes->add(host_number("level"), 1'000'000, 0.0);
    ASSERT_EQ(process(32, nullptr, changes.get()), abi::kResultOk);
    EXPECT_EQ(plugin().parameters().level.value(), 0); // the point past the block still holds
}

TEST_F(Vst3ComponentTest, StateRoundTripsAndBadStreamsChangeNothing) {
    auto& parameters = plugin().parameters();
    parameters.level.set_value(3);
    auto saved = RefPtr<MemoryStream>::adopt(new MemoryStream);
    // The stream moves at most 7 bytes per read or write, so saving and loading must keep going
    // until they are done.
    saved->set_chunk_limit(7); // hosts' streams may move a few bytes at a time
    ASSERT_EQ(component->getState(saved.get()), abi::kResultOk);
    const std::string json(saved->bytes().begin(), saved->bytes().end());
    // The saved record is JSON holding level as an i32 of 3.
    EXPECT_NE(json.find("\"level\":{\"i32\":3}"), std::string::npos) << json;

    parameters.level.set_value(5);
    saved->seek(0, abi::IBStream::kIBSeekSet, nullptr);
    // Restoring brings level back from 5 to 3.
    ASSERT_EQ(component->setState(saved.get()), abi::kResultOk);
    EXPECT_EQ(parameters.level.value(), 3);

    // The controller's own state is empty: it writes and reads nothing.
    auto controller_stream = RefPtr<MemoryStream>::adopt(new MemoryStream);
    // The controller's own state writes nothing and reads nothing, so the stream position stays at
    // 0.
    ASSERT_EQ(controller->getState(controller_stream.get()), abi::kResultOk);
    EXPECT_TRUE(controller_stream->bytes().empty());
    saved->seek(0, abi::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(controller->setState(saved.get()), abi::kResultOk);
    EXPECT_EQ(saved->position(), 0);

    // A host hands the controller the processor's state as well.
    parameters.level.set_value(5);
    // setComponentState restores the same record, so level goes from 5 back to 3.
    ASSERT_EQ(controller->setComponentState(saved.get()), abi::kResultOk);
    EXPECT_EQ(parameters.level.value(), 3);

    parameters.level.set_value(5);
    // The first half of a good record, bytes that are not JSON, and an empty stream are each
    // refused, and level stays at 5.
    const std::vector<std::uint8_t> cut(saved->bytes().begin(),
                                        saved->bytes().begin() + saved->bytes().size() / 2);
    const std::vector<std::uint8_t> garbage = {0xFF, 0x00, '{', '"'};
    for (const auto& bytes : {cut, garbage, std::vector<std::uint8_t>{}}) {
        auto bad = RefPtr<MemoryStream>::adopt(new MemoryStream(bytes));
        EXPECT_EQ(component->setState(bad.get()), abi::kResultFalse);
        EXPECT_EQ(parameters.level.value(), 5);
    }
    auto failing = RefPtr<MemoryStream>::adopt(new MemoryStream);
    // A stream whose writes fail makes getState return kResultFalse.
    failing->set_failing(true);
    EXPECT_EQ(component->getState(failing.get()), abi::kResultFalse);
    EXPECT_EQ(component->setState(nullptr), abi::kInvalidArgument);
    EXPECT_EQ(component->getState(nullptr), abi::kInvalidArgument);
}

TEST_F(Vst3ComponentTest, LatencyChangeIsToldOnceFromTheMainThread) {
    activate();
    auto handler = RefPtr<ComponentHandler>::adopt(new ComponentHandler);
    ASSERT_EQ(controller->setComponentHandler(handler.get()), abi::kResultOk);

    record.latency_samples = 31;
    ASSERT_EQ(process(32), abi::kResultOk);
    // getLatencySamples shows the new value at once, although the host has not yet been told.
    EXPECT_EQ(processor->getLatencySamples(), 31u);
    EXPECT_TRUE(handler->restarts.empty()); // never from the audio thread
    // This main-thread call may talk to the host, so kLatencyChanged goes out here.
    controller->getParamNormalized(host_number("gain"));
    ASSERT_EQ(handler->restarts.size(), 1u);
    EXPECT_EQ(handler->restarts[0], abi::IComponentHandler::kLatencyChanged);

    ASSERT_EQ(process(32), abi::kResultOk);
    controller->getParamNormalized(host_number("gain"));
    // The latency is still 31 samples, so no second restart is sent.
    EXPECT_EQ(handler->restarts.size(), 1u); // unchanged: nothing to tell

    record.latency_samples = 0;
    ASSERT_EQ(process(32), abi::kResultOk);
    controller->getParamNormalized(host_number("gain"));
    // Going back to 0 is a change again, which brings a second restart.
    EXPECT_EQ(handler->restarts.size(), 2u);
}

// The component's state changes the values the controller shows without the
// host having told the controller; handing the controller the state is the host
// telling it.
TEST_F(Vst3ComponentTest, ARestoredComponentStateAsksTheHostToReadTheValuesAgain) {
    auto& parameters = plugin().parameters();
    parameters.level.set_value(3);
    auto saved = RefPtr<MemoryStream>::adopt(new MemoryStream);
    ASSERT_EQ(component->getState(saved.get()), abi::kResultOk);
    const auto from_start = [&] {
        saved->seek(0, abi::IBStream::kIBSeekSet, nullptr);
        return saved.get();
    };

    // No handler, no one to tell: a host that sets one later reads every value then.
    parameters.level.set_value(5);
    // No handler is set, so no flag is raised, and setting a handler afterwards has nothing to
    // announce.
    ASSERT_EQ(component->setState(from_start()), abi::kResultOk);
    auto handler = RefPtr<ComponentHandler>::adopt(new ComponentHandler);
    ASSERT_EQ(controller->setComponentHandler(handler.get()), abi::kResultOk);
    EXPECT_TRUE(handler->restarts.empty());

    parameters.level.set_value(5);
    ASSERT_EQ(component->setState(from_start()), abi::kResultOk);
    EXPECT_EQ(parameters.level.value(), 3);
    // With a handler set, the restore sends one restart with kParamValuesChanged.
    EXPECT_EQ(handler->restarts,
              std::vector<std::int32_t>{abi::IComponentHandler::kParamValuesChanged});
    ASSERT_EQ(controller->setComponentState(from_start()), abi::kResultOk);
    EXPECT_EQ(handler->restarts.size(), 1u) << "the host told the controller itself";

    auto bad = RefPtr<MemoryStream>::adopt(new MemoryStream(std::vector<std::uint8_t>{'{'}));
    EXPECT_EQ(component->setState(bad.get()), abi::kResultFalse);
    EXPECT_EQ(handler->restarts.size(), 1u) << "a refused state changed nothing";

    // A latency change not yet told goes with the values in one restart.
    activate();
    record.latency_samples = 31;
    ASSERT_EQ(process(32), abi::kResultOk);
    ASSERT_EQ(component->setState(from_start()), abi::kResultOk);
    // The latency change left by the block is joined with the value change in the second restart,
    // with both flags set.
    ASSERT_EQ(handler->restarts.size(), 2u);
    EXPECT_EQ(handler->restarts[1], abi::IComponentHandler::kParamValuesChanged |
                                        abi::IComponentHandler::kLatencyChanged);
}

// The host built with true has a run loop. initialize registers one timer, a fired timer tells the
// latency change without any controller call, terminate removes the timer, and a second terminate
// is refused.
TEST(Vst3ComponentRunLoop, HostTimerTellsTheLatencyAndStopsAtTerminate) {
    PluginRecord record;
    auto host = RefPtr<HostApplication>::adopt(new HostApplication(true));
    auto component = RefPtr<abi::IComponent>::adopt(
        create_component(std::make_unique<TestingPlugin>(record), "0.1.0"));
    auto processor = RefPtr<abi::IAudioProcessor>::query(component.get());
    auto controller = RefPtr<abi::IEditController>::query(component.get());
    auto handler = RefPtr<ComponentHandler>::adopt(new ComponentHandler);
    ASSERT_EQ(component->initialize(host->context()), abi::kResultOk);
    EXPECT_EQ(host->timer_count(), 1u);
    controller->setComponentHandler(handler.get());

    abi::ProcessSetup setup{abi::kRealtime, abi::kSample32, 64, 44100.0};
    processor->setupProcessing(&setup);
    component->setActive(1);
    record.latency_samples = 31;
    // One mono channel of 64 samples, the largest block promised above.
    float samples[64] = {};
    float* channels[1] = {samples};
    abi::AudioBusBuffers bus{};
    bus.numChannels = 1;
    bus.channelBuffers32 = channels;
    abi::ProcessData data{};
    data.numSamples = 64;
    data.numOutputs = 1;
    data.outputs = &bus;
    ASSERT_EQ(processor->process(&data), abi::kResultOk);
    host->fire_timers();
    EXPECT_EQ(handler->restarts.size(), 1u);

    component->setActive(0);
    ASSERT_EQ(component->terminate(), abi::kResultOk);
    EXPECT_EQ(host->timer_count(), 0u);
    EXPECT_EQ(component->terminate(), abi::kResultFalse);
}

TEST_F(Vst3ComponentTest, LifecycleBusesAndArrangements) {
    // Initializing the component a second time is refused, yet the controller side's own
    // initialize succeeds.
    EXPECT_EQ(component->initialize(host->context()), abi::kResultFalse); // already
    // A host treating the controller as its own object initializes it too.
    EXPECT_EQ(controller->initialize(host->context()), abi::kResultOk);

    EXPECT_EQ(component->getBusCount(abi::kAudio, abi::kOutput), 1);
    EXPECT_EQ(component->getBusCount(abi::kAudio, abi::kInput), 0);
    // One main stereo audio output and one 16-channel event input; there is no audio input and no
    // event output.
    EXPECT_EQ(component->getBusCount(abi::kEvent, abi::kInput), 1);
    EXPECT_EQ(component->getBusCount(abi::kEvent, abi::kOutput), 0);
    abi::BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(abi::kAudio, abi::kOutput, 0, &bus), abi::kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, abi::kMain);
    ASSERT_EQ(component->getBusInfo(abi::kEvent, abi::kInput, 0, &bus), abi::kResultOk);
    EXPECT_EQ(bus.channelCount, 16);
    // A refused getBusInfo leaves the struct all zero.
    abi::BusInfo untouched{};
    EXPECT_EQ(component->getBusInfo(abi::kAudio, abi::kOutput, 1, &untouched),
              abi::kInvalidArgument);
    EXPECT_EQ(component->getBusInfo(abi::kAudio, abi::kInput, 0, &untouched),
              abi::kInvalidArgument);
    const abi::BusInfo zero{};
    EXPECT_EQ(std::memcmp(&untouched, &zero, sizeof(zero)), 0);

    // Stereo out and nothing in is the one layout; every other one is refused
    // and the output stays stereo.
    abi::SpeakerArrangement stereo = abi::kArrangementStereo;
    abi::SpeakerArrangement mono = abi::kArrangementMono;
    // Stereo with one more speaker bit set.
    abi::SpeakerArrangement surround = abi::kArrangementStereo | (1 << 4);
    abi::SpeakerArrangement empty = abi::kArrangementEmpty;
    struct Layout {
        abi::SpeakerArrangement* inputs;
        std::int32_t input_count;
        abi::SpeakerArrangement* outputs;
        std::int32_t output_count;
        abi::tresult expected;
    };
    // Only nothing in and one stereo out is accepted. A null list with a nonzero count, or a
    // negative count, is an invalid argument rather than a refusal.
    const Layout layouts[] = {
        {nullptr, 0, &mono, 1, abi::kResultFalse},
        {nullptr, 0, &surround, 1, abi::kResultFalse},
        {nullptr, 0, &empty, 1, abi::kResultFalse},
        {&stereo, 1, &stereo, 1, abi::kResultFalse},
        {nullptr, 0, nullptr, 0, abi::kResultFalse},
        {nullptr, 0, nullptr, 1, abi::kInvalidArgument},
        {nullptr, -1, &stereo, 1, abi::kInvalidArgument},
        {nullptr, 0, &stereo, 1, abi::kResultOk},
    };
    for (const Layout& layout : layouts) {
        EXPECT_EQ(processor->setBusArrangements(layout.inputs, layout.input_count, layout.outputs,
                                                layout.output_count),
                  layout.expected);
        // After every attempt, the output still reports stereo with two channels.
        abi::SpeakerArrangement now = 0;
        ASSERT_EQ(processor->getBusArrangement(abi::kOutput, 0, &now), abi::kResultOk);
        EXPECT_EQ(now, abi::kArrangementStereo);
        ASSERT_EQ(component->getBusInfo(abi::kAudio, abi::kOutput, 0, &bus), abi::kResultOk);
        EXPECT_EQ(bus.channelCount, 2);
    }
    abi::SpeakerArrangement ignored = 0;
    EXPECT_EQ(processor->getBusArrangement(abi::kInput, 0, &ignored), abi::kInvalidArgument);
    EXPECT_EQ(processor->getBusArrangement(abi::kOutput, 1, &ignored), abi::kInvalidArgument);

    // A NaN or zero rate and a null setup are invalid arguments, while 64-bit samples are refused
    // with kResultFalse.
    abi::ProcessSetup bad{abi::kRealtime, abi::kSample32, 64, std::nan("")};
    EXPECT_EQ(processor->setupProcessing(&bad), abi::kInvalidArgument);
    bad.sampleRate = 0.0;
    EXPECT_EQ(processor->setupProcessing(&bad), abi::kInvalidArgument);
    bad = {abi::kRealtime, abi::kSample64, 64, 48000.0};
    EXPECT_EQ(processor->setupProcessing(&bad), abi::kResultFalse);
    EXPECT_EQ(processor->setupProcessing(nullptr), abi::kInvalidArgument);

    // Activation initializes the plug-in once at 96 kHz, and setProcessing(1) resets it once.
    activate(96000.0);
    ASSERT_EQ(record.initialized_rates.size(), 1u);
    EXPECT_EQ(record.initialized_rates[0], 96000.0f);
    EXPECT_EQ(record.resets, 1);
    abi::ProcessSetup change{abi::kRealtime, abi::kSample32, 64, 44100.0};
    // While the instance is active, setup and arrangements are refused, and a second setActive(1)
    // does not initialize it again.
    EXPECT_EQ(processor->setupProcessing(&change), abi::kResultFalse); // not while active
    EXPECT_EQ(processor->setBusArrangements(nullptr, 0, &stereo, 1), abi::kResultFalse);
    EXPECT_EQ(component->setActive(1), abi::kResultOk);
    EXPECT_EQ(record.initialized_rates.size(), 1u);
}

// The plug-in holds the host's rate within what it runs at (here up to 192 kHz); the
// smoothers run at the same held rate, so the 10 ms glide of "gain" lasts 10 ms of sound.
TEST_F(Vst3ComponentTest, TheSmoothersRunAtTheRateThePluginHolds) {
    struct Case {
        double host_rate;
        float held_rate;
    };
    // The plug-in holds rates above 192 kHz to 192 kHz, and 1e7 is the largest rate
    // setupProcessing accepts. A 10 ms glide is 480 samples at 48 kHz and 1920 samples at the held
    // 192 kHz.
    for (const Case c : {Case{48000.0, 48000.0f}, Case{192000.0, 192000.0f},
                         Case{768001.0, 192000.0f}, Case{1e7, 192000.0f}}) {
        SCOPED_TRACE(c.host_rate);
        activate(c.host_rate);
        EXPECT_EQ(record.initialized_rates.back(), c.held_rate);
        EXPECT_EQ(platform::host::testing::glide_samples(plugin().parameters().gain),
                  std::lround(0.01f * c.held_rate));
        // Each round stops processing and deactivates, since setupProcessing is refused while
        // active.
        ASSERT_EQ(processor->setProcessing(0), abi::kResultOk);
        ASSERT_EQ(component->setActive(0), abi::kResultOk);
    }
}

// A plug-in with one parameter that is read-only to hosts, beside one they may set.
struct ReadOnlyParams final : params::ParameterSet {
    // Hidden and non-automatable; the test below checks that it then behaves as read-only to
    // hosts.
    params::IntegerParameter kind{
        "Kind", 1, params::IntValueRange::linear(1, 8),
        params::IntParamOptions{.flags = {.hidden = true, .non_automatable = true}}};
    params::IntegerParameter level{"Level", 0, params::IntValueRange::linear(0, 8)};

    std::vector<params::ParamEntry> entries() const override {
        // entries() is const, but ParamHandle takes the parameters mutably.
        auto* self = const_cast<ReadOnlyParams*>(this);
        return {{"fx_kind_1", params::ParamHandle(self->kind), ""},
                {"level", params::ParamHandle(self->level), ""}};
    }
    // No extra fields are saved, yet the state below still carries the parameter values.
    params::FieldMap save_fields() const override { return {}; }
    void load_fields(const params::FieldMap&) override {}
};

struct ReadOnlyPlugin final : PluginInterface {
    std::shared_ptr<ReadOnlyParams> parameters = std::make_shared<ReadOnlyParams>();
    std::shared_ptr<params::ParameterSet> parameter_set() override { return parameters; }
    // Runs at whatever rate is asked for.
    float held_sample_rate(float requested) const override { return requested; }
    bool initialize(float) override { return true; }
    void reset() override {}
    ProcessResult process(AudioBlock&, BlockContext&) override { return ProcessResult::KeepAlive; }
    // There is no editor, so this plug-in offers no view.
    std::shared_ptr<Editor> editor() override { return nullptr; }
};

// A host's values for the read-only parameter are not applied, through the process call's
// queues or setParamNormalized; the other parameter takes the same values. The editor and a
// restored state still set it.
TEST(Vst3ComponentReadOnly, AHostsValuesForAReadOnlyParameterAreNotApplied) {
    auto plugin = std::make_unique<ReadOnlyPlugin>();
    ReadOnlyParams& parameters = *plugin->parameters;
    auto component = RefPtr<abi::IComponent>::adopt(create_component(std::move(plugin), "0.1.0"));
    auto processor = RefPtr<abi::IAudioProcessor>::query(component.get());
    auto controller = RefPtr<abi::IEditController>::query(component.get());
    auto host = RefPtr<HostApplication>::adopt(new HostApplication(false));
    ASSERT_EQ(component->initialize(host->context()), abi::kResultOk);
    abi::ProcessSetup setup{abi::kRealtime, abi::kSample32, kMaxBlock, 48000.0};
    ASSERT_EQ(processor->setupProcessing(&setup), abi::kResultOk);
    ASSERT_EQ(component->setActive(1), abi::kResultOk);
    const abi::ParamID kind = host_number("fx_kind_1");
    const abi::ParamID level = host_number("level");

    struct Case {
        const char* path;
        bool through_process;
    };
    for (const Case c : {Case{"process queue", true}, Case{"setParamNormalized", false}}) {
        SCOPED_TRACE(c.path);
        // Each path starts from kind 1 and level 0.
        parameters.kind.set_value(1);
        parameters.level.set_value(0);
        if (c.through_process) {
            auto changes = RefPtr<ParameterChanges>::adopt(new ParameterChanges);
            changes->add(kind, 0, 1.0);
            changes->add(level, 0, 1.0);
            abi::ProcessData data{};
            data.symbolicSampleSize = abi::kSample32;
            data.inputParameterChanges = changes.get();
            ASSERT_EQ(processor->process(&data), abi::kResultOk);
        } else {
            // setParamNormalized refuses kind with kResultFalse, and kind stays at 1.
            EXPECT_EQ(controller->setParamNormalized(kind, 1.0), abi::kResultFalse);
            EXPECT_EQ(controller->setParamNormalized(level, 1.0), abi::kResultOk);
        }
        EXPECT_EQ(parameters.kind.value(), 1);
        EXPECT_EQ(parameters.level.value(), 8) << "the other parameter takes it";
        // kind 1 is the low end of 1..8, so the host reads 0.0.
        EXPECT_EQ(controller->getParamNormalized(kind), 0.0);
    }

    // An editor context over its own table, with no handler to tell, sets kind from normalized 1.0
    // to 8.
    HostParameterTable table(parameters.entries());
    abi::IComponentHandler* no_handler = nullptr;
    Vst3EditorContext editor(table, no_handler);
    editor.set_parameter_normalized(params::ParamHandle(parameters.kind), 1.0);
    EXPECT_EQ(parameters.kind.value(), 8) << "the editor sets it";

    auto saved = RefPtr<MemoryStream>::adopt(new MemoryStream);
    ASSERT_EQ(component->getState(saved.get()), abi::kResultOk);
    parameters.kind.set_value(1);
    saved->seek(0, abi::IBStream::kIBSeekSet, nullptr);
    // The saved kind of 8 comes back over a value of 1.
    ASSERT_EQ(component->setState(saved.get()), abi::kResultOk);
    EXPECT_EQ(parameters.kind.value(), 8) << "a restored state sets it";
    ASSERT_EQ(component->setActive(0), abi::kResultOk);
    ASSERT_EQ(component->terminate(), abi::kResultOk);
}

// Each interface query adds a reference that its release takes back. The plug-in is destroyed only
// when the last release brings the count to 0.
TEST(Vst3ComponentLifetime, LastReleaseDropsThePluginAndQueriesBalance) {
    PluginRecord record;
    abi::IComponent* component = create_component(std::make_unique<TestingPlugin>(record), "0.1.0");
    const abi::InterfaceId* ids[] = {&abi::FUnknown::iid,
                                     &abi::IPluginBase::iid,
                                     &abi::IComponent::iid,
                                     &abi::IAudioProcessor::iid,
                                     &abi::IEditController::iid,
                                     &abi::IMidiMapping::iid,
                                     &abi::IUnitInfo::iid,
                                     &abi::IConnectionPoint::iid,
                                     &abi::IProcessContextRequirements::iid};
    std::vector<abi::FUnknown*> held;
    for (const abi::InterfaceId* id : ids) {
        void* object = nullptr;
        ASSERT_EQ(component->queryInterface(id->tuid(), &object), abi::kResultOk);
        held.push_back(static_cast<abi::FUnknown*>(object));
    }
    void* none = nullptr;
    // queryInterface does not offer a view; views come from createView.
    EXPECT_EQ(component->queryInterface(abi::IPlugView::iid.tuid(), &none), abi::kNoInterface);
    for (abi::FUnknown* object : held) {
        object->release();
    }
    EXPECT_EQ(record.destroyed, 0);
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(record.destroyed, 1);
    // A null plug-in yields no component.
    EXPECT_EQ(create_component(nullptr, "0.1.0"), nullptr);
}

} // namespace
} // namespace platform::host::vst3
