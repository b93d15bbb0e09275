// The processor side as hosts and conformance checks drive it: state
// transitions, sample rates, block sizes, flushes, silence, a processing
// thread of its own, sample-accurate automation, notes and MIDI controllers,
// and the latency report.

#include "platform/host_adapter/host_number.hpp"
#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "tools/vst3_host/test_bundles.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

namespace tools::vst3_host::testing {
namespace {

using BundleProcessing = BundleTest;
namespace vst3 = platform::host::vst3;

// The maximum block size used in most setups here. Process calls above it must be refused.
constexpr std::int32_t kMaxBlock = 1024;

// Scans every sample held in each output channel of the instance.
bool all_finite(const PluginInstance& instance) {
    for (std::size_t c = 0; c < instance.channel_count(); ++c) {
        for (const float sample : instance.output(c)) {
            if (!std::isfinite(sample)) {
                return false;
            }
        }
    }
    return true;
}

// The parameter whose switch changes the instance's latency (the organ's
// distortion, the stand-in's toggle).
abi::ParamID latency_switch(const char* bundle) {
    // host_number turns a string parameter name into the ParamID the host sees. The name chosen
    // depends on the bundle.
    return platform::host::host_number(is_organ(bundle) ? "fx_dist_on" : "toggle");
}

// Largest absolute sample over the first `samples` frames of all channels together, giving one
// value for the whole block.
float peak(const PluginInstance& instance, std::int32_t samples) {
    float highest = 0.0f;
    for (std::size_t c = 0; c < instance.channel_count(); ++c) {
        for (std::int32_t i = 0; i < samples; ++i) {
            highest = std::max(highest, std::fabs(instance.output(c)[static_cast<std::size_t>(i)]));
        }
    }
    return highest;
}

// Runs three full cycles of setup, activate, deactivate, terminate and initialize. The loop ends
// initialized, so one more initialize must answer kResultFalse.
TEST_P(BundleProcessing, StateTransitionsRepeat) {
    abi::IComponent& component = *instance->component();
    for (int round = 0; round < 3; ++round) {
        abi::ProcessSetup setup{abi::kRealtime, abi::kSample32, kMaxBlock, 44100.0};
        ASSERT_EQ(instance->processor()->setupProcessing(&setup), abi::kResultOk);
        ASSERT_EQ(component.setActive(1), abi::kResultOk);
        ASSERT_EQ(component.setActive(0), abi::kResultOk);
        ASSERT_EQ(component.terminate(), abi::kResultOk);
        ASSERT_EQ(component.initialize(instance->host().context()), abi::kResultOk);
    }
    EXPECT_EQ(component.initialize(instance->host().context()), abi::kResultFalse);
    // Hands the component handler to the controller again after the re-initializations.
    instance->controller()->setComponentHandler(&instance->handler());
}

TEST_P(BundleProcessing, EverySampleRateAndBlockSize) {
    // Common rates, very high ones and odd non-integer ones from about 1.2 kHz to 1.2 MHz. Each
    // gets its own start and stop.
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 1234.5678,
                              12345.678, 123456.78, 1234567.8}) {
        SCOPED_TRACE(rate);
        ASSERT_TRUE(instance->start(rate, kMaxBlock));
        ASSERT_EQ(instance->process(kMaxBlock), abi::kResultOk);
        EXPECT_TRUE(all_finite(*instance));
        instance->stop();
    }
    ASSERT_TRUE(instance->start(48000.0, kMaxBlock));
    // The fixed seed repeats the same sizes each run. Sizes fall in 0..1023, and the first block
    // is forced to zero samples.
    std::srand(7);
    for (int i = 0; i < 50; ++i) {
        const std::int32_t samples = i == 0 ? 0 : std::rand() % kMaxBlock;
        ASSERT_EQ(instance->process(samples), abi::kResultOk) << samples;
    }
    EXPECT_TRUE(all_finite(*instance));
    // Past the promised maximum, or negative: refused, nothing written.
    EXPECT_NE(instance->process(kMaxBlock + 1), abi::kResultOk);
    // A negative sample count must be refused as well.
    EXPECT_NE(instance->process(-50000), abi::kResultOk);
}

// Calls the processor with hand-built ProcessData, to check that a parameter change applies even
// when no audio is passed.
TEST_P(BundleProcessing, FlushesWithoutBuffersAndSilenceFlags) {
    ASSERT_TRUE(instance->start(44100.0, kMaxBlock));
    abi::ParameterInfo info{};
    // The loop condition stops at the first automatable index, so info still describes that
    // parameter afterwards.
    std::int32_t automatable = -1;
    for (std::int32_t i = 0; i < instance->controller()->getParameterCount() && automatable < 0;
         ++i) {
        instance->controller()->getParameterInfo(i, &info);
        if ((info.flags & abi::ParameterInfo::kCanAutomate) != 0) {
            automatable = i;
        }
    }
    ASSERT_GE(automatable, 0);
    auto changes = RefPtr<host_side::ParameterChanges>::adopt(new host_side::ParameterChanges);
    // Sets the found parameter to 0.0 at offset 0.
    changes->add(info.id, 0, 0.0);

    abi::ProcessData data{};
    data.symbolicSampleSize = abi::kSample32;
    data.inputParameterChanges = changes.get();
    ASSERT_EQ(instance->processor()->process(&data), abi::kResultOk); // no buses at all
    // The change applied without any buffers must already read back through the controller.
    EXPECT_EQ(instance->controller()->getParamNormalized(info.id), 0.0);

    abi::AudioBusBuffers bus{}; // a bus that says it has no channels
    data.outputs = &bus;
    // First numOutputs is 0 with a non-null pointer, then 1 with a bus of zero channels and no
    // buffers. Both must be accepted.
    data.numOutputs = 0;
    ASSERT_EQ(instance->processor()->process(&data), abi::kResultOk);
    data.numOutputs = 1;
    ASSERT_EQ(instance->processor()->process(&data), abi::kResultOk);

    // Silence flags on the output say exactly which channels are silent.
    ASSERT_EQ(instance->process(256), abi::kResultOk);
    for (std::size_t c = 0; c < instance->channel_count(); ++c) {
        // peak spans all channels, so each channel's flag must match whether the whole block is
        // silent.
        const bool flagged = (instance->silence_flags() >> c & 1u) != 0;
        EXPECT_EQ(flagged, peak(*instance, 256) == 0.0f) << c;
    }
}

TEST_P(BundleProcessing, ProcessesOnAThreadOfItsOwnAndTellsTheHostFromTheMainThread) {
    ASSERT_TRUE(instance->start(48000.0, 64));
    // Processing is switched off here and switched on from the audio thread, so the state change
    // itself happens off the main thread.
    instance->processor()->setProcessing(0);
    bool all_ok = true;
    std::thread audio([&] {
        instance->processor()->setProcessing(1);
        for (int i = 0; i < 2000 && all_ok; ++i) {
            auto changes =
                RefPtr<host_side::ParameterChanges>::adopt(new host_side::ParameterChanges);
            // At block 100, 10 samples in, the switch that changes latency turns on.
            if (i == 100) {
                changes->add(latency_switch(GetParam()), 10, 1.0);
            }
            // all_ok ends the loop at the first failure. The main thread reads it only after join.
            all_ok = instance->process(64, nullptr, changes.get()) == abi::kResultOk;
        }
        instance->processor()->setProcessing(0);
    });
    audio.join();
    EXPECT_TRUE(all_ok);
    // The handler must not have been called from the audio thread at all.
    EXPECT_EQ(instance->handler().calls_off_main_thread.load(), 0);
    EXPECT_TRUE(instance->handler().restarts.empty()) << "no main-thread call has come yet";
    // Any main-thread call to the controller is enough to deliver the pending restart. Exactly one
    // kLatencyChanged must arrive, after which the latency reads 31.
    instance->controller()->getParamNormalized(latency_switch(GetParam()));
    EXPECT_EQ(instance->handler().restarts,
              std::vector<std::int32_t>{abi::IComponentHandler::kLatencyChanged});
    EXPECT_EQ(instance->processor()->getLatencySamples(), 31u);
}

TEST_P(BundleProcessing, OnlyStereoOutAndOnly32BitSamples) {
    abi::SpeakerArrangement stereo = abi::kArrangementStereo;
    abi::SpeakerArrangement mono = abi::kArrangementMono;
    // 0x3F sets six speaker bits.
    abi::SpeakerArrangement five_one = 0x3F;
    abi::SpeakerArrangement empty = abi::kArrangementEmpty;
    struct Layout {
        const char* what;
        abi::SpeakerArrangement* inputs;
        std::int32_t input_count;
        abi::SpeakerArrangement* output;
    };
    // Each refused layout returns kResultFalse and leaves the output arrangement at stereo.
    for (const Layout& layout :
         {Layout{"mono out", nullptr, 0, &mono}, Layout{"5.1 out", nullptr, 0, &five_one},
          Layout{"empty out", nullptr, 0, &empty}, Layout{"a stereo input", &stereo, 1, &stereo}}) {
        SCOPED_TRACE(layout.what);
        EXPECT_EQ(instance->processor()->setBusArrangements(layout.inputs, layout.input_count,
                                                            layout.output, 1),
                  abi::kResultFalse);
        abi::SpeakerArrangement now = 0;
        ASSERT_EQ(instance->processor()->getBusArrangement(abi::kOutput, 0, &now), abi::kResultOk);
        EXPECT_EQ(now, abi::kArrangementStereo) << "the plug-in's suggestion stays stereo";
    }
    // Stereo out with no inputs is accepted, and the instance then runs with two channels.
    ASSERT_EQ(instance->processor()->setBusArrangements(nullptr, 0, &stereo, 1), abi::kResultOk);
    ASSERT_TRUE(instance->start(48000.0, 256));
    EXPECT_EQ(instance->channel_count(), 2u);
    ASSERT_EQ(instance->process(256), abi::kResultOk);

    // 64-bit samples are refused by all three routes: the query, a direct process call, and
    // setupProcessing after a stop.
    EXPECT_NE(instance->processor()->canProcessSampleSize(abi::kSample64), abi::kResultOk);
    abi::ProcessData data{};
    data.symbolicSampleSize = abi::kSample64;
    data.numSamples = 64;
    EXPECT_NE(instance->processor()->process(&data), abi::kResultOk);
    instance->stop();
    abi::ProcessSetup setup{abi::kRealtime, abi::kSample64, 256, 48000.0};
    EXPECT_NE(instance->processor()->setupProcessing(&setup), abi::kResultOk);
}

TEST_P(BundleProcessing, SetupProcessingRefusesWhatCannotBeRun) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Setup {
        const char* what;
        abi::ProcessSetup setup;
        bool accepted;
    };
    // Zero, negative, non-finite and huge rates are refused, as are non-positive blocks and
    // unknown sample sizes. Offline and unknown process modes are accepted.
    const Setup setups[] = {
        {"no rate", {abi::kRealtime, abi::kSample32, 512, 0.0}, false},
        {"negative rate", {abi::kRealtime, abi::kSample32, 512, -44100.0}, false},
        {"NaN rate", {abi::kRealtime, abi::kSample32, 512, nan}, false},
        {"infinite rate", {abi::kRealtime, abi::kSample32, 512, inf}, false},
        {"absurd rate", {abi::kRealtime, abi::kSample32, 512, 1e12}, false},
        {"no block", {abi::kRealtime, abi::kSample32, 0, 44100.0}, false},
        {"negative block", {abi::kRealtime, abi::kSample32, -64, 44100.0}, false},
        {"unknown sample size", {abi::kRealtime, 7, 512, 44100.0}, false},
        {"offline", {abi::kOffline, abi::kSample32, 512, 44100.0}, true},
        {"unknown mode", {99, abi::kSample32, 512, 44100.0}, true},
        {"one-sample blocks, odd rate", {abi::kRealtime, abi::kSample32, 1, 1234.5678}, true},
        {"long blocks, high rate", {abi::kPrefetch, abi::kSample32, 16384, 768000.0}, true},
    };
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.what);
        abi::ProcessSetup setup = s.setup;
        EXPECT_EQ(instance->processor()->setupProcessing(&setup) == abi::kResultOk, s.accepted);
        if (s.accepted) {
            // Each accepted setup is run for one full block at its own limit, for example 16384
            // samples at 768 kHz.
            ASSERT_TRUE(instance->start(setup.sampleRate, setup.maxSamplesPerBlock));
            ASSERT_EQ(instance->process(setup.maxSamplesPerBlock), abi::kResultOk);
            EXPECT_TRUE(all_finite(*instance));
            instance->stop();
        }
    }
    // Whatever was refused, a usable set-up still runs.
    ASSERT_TRUE(instance->start(44100.0, 128));
    // Ends with an ordinary setup to show that the refusals left the instance usable.
    EXPECT_EQ(instance->process(128), abi::kResultOk);
}

TEST_P(BundleProcessing, SuspendAndResumeInTheOrdersHostsUse) {
    abi::IComponent& component = *instance->component();
    abi::IAudioProcessor& processor = *instance->processor();
    // The validator's own clean-up deactivates instances it never activated.
    EXPECT_EQ(component.setActive(0), abi::kResultOk);
    ASSERT_TRUE(instance->start(44100.0, 256));
    // Activating again while already active must still return kResultOk.
    EXPECT_EQ(component.setActive(1), abi::kResultOk) << "again: nothing changes";
    for (int round = 0; round < 3; ++round) {
        // Processing is toggled off and on between blocks, three times.
        EXPECT_EQ(processor.setProcessing(0), abi::kResultOk);
        EXPECT_EQ(processor.setProcessing(1), abi::kResultOk);
        ASSERT_EQ(instance->process(256), abi::kResultOk);
    }
    EXPECT_EQ(processor.setProcessing(0), abi::kResultOk);
    EXPECT_EQ(component.setActive(0), abi::kResultOk);
    // A second deactivate also succeeds.
    EXPECT_EQ(component.setActive(0), abi::kResultOk);
    EXPECT_NE(instance->process(256), abi::kResultOk) << "never while inactive";
    // After a full stop the instance restarts at a new rate.
    ASSERT_TRUE(instance->start(96000.0, 256));
    ASSERT_EQ(instance->process(256), abi::kResultOk);
    EXPECT_TRUE(all_finite(*instance));
}

TEST_P(BundleProcessing, AsksForTempoAndKeepsItsTail) {
    auto requirements = RefPtr<abi::IProcessContextRequirements>::query(instance->processor());
    ASSERT_TRUE(requirements);
    // The processor must ask for tempo in the process context, and it reports an infinite tail.
    EXPECT_NE(requirements->getProcessContextRequirements() &
                  abi::IProcessContextRequirements::kNeedTempo,
              0u);
    EXPECT_EQ(instance->processor()->getTailSamples(), abi::kInfiniteTail);
}

TEST_P(BundleProcessing, FlushBlocksCarryNoteOffs) {
    ASSERT_TRUE(instance->start(44100.0, 512));
    auto on = RefPtr<host_side::EventList>::adopt(new host_side::EventList);
    // One note at full velocity, held for a 512-sample block.
    on->note_on(0, 0, 60, 1.0f);
    ASSERT_EQ(instance->process(512, on.get()), abi::kResultOk);
    const float held = peak(*instance, 512);
    EXPECT_GT(held, 0.0f);

    // A stop flushed in a block of no samples, with a queue for no parameter
    // among the changes (as the validator sends for parameters it leaves out).
    auto off = RefPtr<host_side::EventList>::adopt(new host_side::EventList);
    off->note_off(0, 0, 60);
    auto changes = RefPtr<host_side::ParameterChanges>::adopt(new host_side::ParameterChanges);
    const abi::ParamID no_parameter = 0xFFFF'FFFFu;
    // Adds a queue for id 0xFFFF'FFFF with no points. The index out-pointer is null.
    changes->addParameterData(&no_parameter, nullptr);
    // The flush block has zero samples and no audio buffers, and carries only the note off and the
    // changes.
    abi::ProcessData flush{};
    flush.symbolicSampleSize = abi::kSample32;
    flush.inputEvents = off.get();
    flush.inputParameterChanges = changes.get();
    ASSERT_EQ(instance->processor()->process(&flush), abi::kResultOk);

    float later = 0.0f;
    // 80 × 512 = 40960 samples, about 0.93 s at 44.1 kHz. later keeps only the last block's peak.
    for (int block = 0; block < 80; ++block) { // about a second
        ASSERT_EQ(instance->process(512), abi::kResultOk);
        later = peak(*instance, 512);
    }
    if (is_organ(GetParam())) {
        // 0.01 of the held level is 20·log10(0.01) = −40 dB.
        EXPECT_LT(later, 0.01f * held) << "released: 40 dB down after a second";
    } else {
        EXPECT_EQ(later, 0.0f);
    }
}

TEST_P(BundleProcessing, SampleAccurateAutomationOfEveryParameter) {
    ASSERT_TRUE(instance->start(48000.0, 256));
    std::vector<abi::ParamID> automatable;
    for (std::int32_t i = 0; i < instance->controller()->getParameterCount(); ++i) {
        abi::ParameterInfo info{};
        instance->controller()->getParameterInfo(i, &info);
        if ((info.flags & abi::ParameterInfo::kCanAutomate) != 0) {
            automatable.push_back(info.id);
        }
    }
    // The seed is fixed. Offsets advance by 1 to 50, and values (rand % 1000) / 999 cover 0 to 1
    // inclusive.
    std::srand(3);
    for (int block = 0; block < 8; ++block) {
        auto changes = RefPtr<host_side::ParameterChanges>::adopt(new host_side::ParameterChanges);
        for (const abi::ParamID id : automatable) {
            for (std::int32_t offset = 0; offset < 256; offset += 1 + std::rand() % 50) {
                changes->add(id, offset, (std::rand() % 1000) / 999.0);
            }
        }
        ASSERT_EQ(instance->process(256, nullptr, changes.get()), abi::kResultOk);
        ASSERT_TRUE(all_finite(*instance));
    }
    // Each parameter ends at its last point's value.
    auto last = RefPtr<host_side::ParameterChanges>::adopt(new host_side::ParameterChanges);
    for (const abi::ParamID id : automatable) {
        // 0.0 at sample 17 and then 1.0 at sample 200, so the final value must be 1.0.
        last->add(id, 17, 0.0);
        last->add(id, 200, 1.0);
    }
    ASSERT_EQ(instance->process(256, nullptr, last.get()), abi::kResultOk);
    for (const abi::ParamID id : automatable) {
        EXPECT_EQ(instance->controller()->getParamNormalized(id), 1.0) << id;
    }
}

TEST_P(BundleProcessing, NotesAndMappedControllersPlay) {
    ASSERT_TRUE(instance->start(48000.0, 512));
    auto mapping = RefPtr<abi::IMidiMapping>::query(instance->component());
    abi::ParamID sustain = 0;
    abi::ParamID bend = 0;
    // Looks up the parameters mapped to controller 64 (sustain) and to pitch bend, on bus 0,
    // channel 0.
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, 64, &sustain), abi::kResultOk);
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, abi::IMidiMapping::kPitchBend, &bend),
              abi::kResultOk);

    abi::ProcessContext context{};
    // A context whose tempo of 140 is marked valid, sent with every block.
    context.state = abi::ProcessContext::kTempoValid;
    context.tempo = 140.0;
    float loudest = 0.0f;
    // Forty blocks: notes in block 0, sustain and bend in block 10, then releases and sustain off
    // at offset 500 in block 20.
    for (int block = 0; block < 40; ++block) {
        auto events = RefPtr<host_side::EventList>::adopt(new host_side::EventList);
        auto changes = RefPtr<host_side::ParameterChanges>::adopt(new host_side::ParameterChanges);
        if (block == 0) {
            events->note_on(100, 0, 60, 1.0f);
            events->note_on(100, 0, 67, 1.0f);
            events->note_on(600, 0, 72, 1.0f); // past the block: not applied
            events->note_on(5, 99, 200, 1.0f); // no such channel or key
        }
        if (block == 10) {
            changes->add(sustain, 3, 1.0);
            changes->add(bend, 0, 0.75);
            changes->add(0x7FFF'0000u, 9, 0.5); // no such parameter
        }
        if (block == 20) {
            events->note_off(0, 0, 60);
            events->note_off(0, 0, 67);
            changes->add(sustain, 500, 0.0);
        }
        ASSERT_EQ(instance->process(512, events.get(), changes.get(), &context), abi::kResultOk);
        ASSERT_TRUE(all_finite(*instance));
        loudest = std::max(loudest, peak(*instance, 512));
    }
    // The bend change must read back exactly.
    EXPECT_EQ(instance->controller()->getParamNormalized(bend), 0.75);
    // Loudness is checked only for the bundle that is not the organ.
    if (!is_organ(GetParam())) {
        EXPECT_GT(loudest, 0.1f);
    }
}

TEST_P(BundleProcessing, LatencyChangesAreToldThroughRestart) {
    ASSERT_TRUE(instance->start(48000.0, 256));
    ASSERT_EQ(instance->process(256), abi::kResultOk);
    // A main-thread call, so that any pending restart is delivered.
    instance->controller()->getParamNormalized(0); // a main-thread call
    const std::uint32_t latency = instance->processor()->getLatencySamples();
    const std::size_t restarts = instance->handler().restarts.size();
    // Exactly one restart is expected if the latency is non-zero, and none if it is zero.
    EXPECT_EQ(restarts, latency == 0 ? 0u : 1u);
    for (const std::int32_t flags : instance->handler().restarts) {
        EXPECT_EQ(flags, abi::IComponentHandler::kLatencyChanged);
    }
    ASSERT_EQ(instance->process(256), abi::kResultOk);
    instance->controller()->getParamNormalized(0);
    // A second block and main-thread call with no latency change add no restart.
    EXPECT_EQ(instance->handler().restarts.size(), restarts) << "told again without a change";
}

// Instantiated once per bundle in kBundles.
INSTANTIATE_TEST_SUITE_P(Bundles, BundleProcessing, ::testing::ValuesIn(kBundles), bundle_name);

} // namespace
} // namespace tools::vst3_host::testing
