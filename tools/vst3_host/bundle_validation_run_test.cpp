// A VST3 validation run as it goes by default: one instance kept for every
// check, in the validator's order, each check's set-up, run and clean-up
// answered as the validator expects. The checks themselves are covered one by
// one elsewhere; this run catches what one check leaves behind for the next
// (a layout it asked for, a processing state, a clean-up on an instance it
// never activated).

#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "tools/vst3_host/test_bundles.hpp"

#include <array>
#include <bit>
#include <cstdlib>
#include <thread>
#include <vector>

namespace tools::vst3_host::testing {
namespace {

using BundleValidationRun = BundleTest;

constexpr std::int32_t kMaxBlock = 8192;
constexpr std::int32_t kBlock = 64;

// The validator's process data: its buses' buffers, sized once.
struct ValidatorBuffers {
    std::array<std::vector<float>, 2> samples{std::vector<float>(kMaxBlock),
                                              std::vector<float>(kMaxBlock)};
    std::array<float*, 2> channels{samples[0].data(), samples[1].data()};
    abi::AudioBusBuffers bus{};
    abi::ProcessData data{};

    ValidatorBuffers() {
        bus.numChannels = 2;
        bus.channelBuffers32 = channels.data();
        data.symbolicSampleSize = abi::kSample32;
        data.numSamples = kBlock;
        data.numOutputs = 1;
        data.outputs = &bus;
    }
};

TEST_P(BundleValidationRun, OneInstanceThroughEveryCheck) {
    abi::IComponent& component = *instance->component();
    abi::IAudioProcessor& processor = *instance->processor();
    abi::IEditController& controller = *instance->controller();
    abi::FUnknown* context = instance->host().context();
    const abi::ProcessSetup setup32{abi::kRealtime, abi::kSample32, kMaxBlock, 44100.0};
    ValidatorBuffers buffers;

    // Every check starts by switching the main audio buses on and ends by
    // switching them off; there is no audio input to switch.
    const auto begin_check = [&] {
        component.activateBus(abi::kAudio, abi::kInput, 0, 1);
        EXPECT_EQ(component.activateBus(abi::kAudio, abi::kOutput, 0, 1), abi::kResultOk);
    };
    const auto end_check = [&] {
        component.activateBus(abi::kAudio, abi::kInput, 0, 0);
        EXPECT_EQ(component.activateBus(abi::kAudio, abi::kOutput, 0, 0), abi::kResultOk);
    };
    // A processing check: set up and activated, processing around its run,
    // deactivated in its clean-up (which must succeed).
    const auto processing_check = [&](const char* what, const auto& run) {
        SCOPED_TRACE(what);
        begin_check();
        abi::ProcessSetup setup = setup32;
        ASSERT_EQ(processor.setupProcessing(&setup), abi::kResultOk);
        ASSERT_EQ(component.setActive(1), abi::kResultOk);
        processor.setProcessing(1);
        run();
        processor.setProcessing(0);
        EXPECT_EQ(component.setActive(0), abi::kResultOk);
        end_check();
    };
    const auto process = [&](std::int32_t samples) {
        buffers.data.numSamples = samples;
        return processor.process(&buffers.data);
    };

    // General checks.
    begin_check();
    EXPECT_EQ(component.terminate(), abi::kResultOk);
    EXPECT_EQ(component.initialize(context), abi::kResultOk);
    end_check();
    processing_check("valid state transitions", [&] {
        ASSERT_EQ(component.setActive(0), abi::kResultOk);
        for (int round = 0; round < 3; ++round) {
            abi::ProcessSetup setup = setup32;
            ASSERT_EQ(processor.setupProcessing(&setup), abi::kResultOk);
            ASSERT_EQ(component.setActive(1), abi::kResultOk);
            ASSERT_EQ(component.setActive(0), abi::kResultOk);
            ASSERT_EQ(component.terminate(), abi::kResultOk);
            ASSERT_EQ(component.initialize(context), abi::kResultOk);
        }
    });
    for (int round = 0; round < 3; ++round) { // suspend and resume
        abi::ProcessSetup setup = setup32;
        ASSERT_EQ(processor.setupProcessing(&setup), abi::kResultOk);
        ASSERT_EQ(component.setActive(1), abi::kResultOk);
        ASSERT_EQ(component.setActive(0), abi::kResultOk);
    }

    // Single precision.
    processing_check("process", [&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(process(kBlock), abi::kResultOk);
        }
    });
    processing_check("process thread", [&] {
        bool all_ok = true;
        std::thread audio([&] {
            for (int i = 0; i < 1000 && all_ok; ++i) {
                all_ok = process(kBlock) == abi::kResultOk;
            }
        });
        audio.join();
        EXPECT_TRUE(all_ok);
    });
    processing_check("parameter flushes", [&] {
        auto changes = RefPtr<host_side::ParameterChanges>::adopt(new host_side::ParameterChanges);
        for (std::int32_t i = 0; i < controller.getParameterCount(); ++i) {
            abi::ParameterInfo info{};
            controller.getParameterInfo(i, &info);
            const abi::ParamID id = (info.flags & abi::ParameterInfo::kCanAutomate) != 0
                                        ? info.id
                                        : abi::ParamID{0xFFFF'FFFFu};
            changes->addParameterData(&id, nullptr); // queues without points
        }
        abi::ProcessData flush{};
        flush.symbolicSampleSize = abi::kSample32;
        flush.inputParameterChanges = changes.get();
        EXPECT_EQ(processor.process(&flush), abi::kResultOk);
        abi::ProcessSetup again = setup32; // while active; the answer is not used
        processor.setupProcessing(&again);
        abi::AudioBusBuffers no_channels{};
        flush.outputs = &no_channels;
        EXPECT_EQ(processor.process(&flush), abi::kResultOk);
        flush.inputParameterChanges = nullptr;
        EXPECT_EQ(processor.process(&flush), abi::kResultOk);
    });
    processing_check("variable block sizes", [&] {
        std::srand(1);
        EXPECT_EQ(process(0), abi::kResultOk);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(process(std::rand() % kMaxBlock), abi::kResultOk);
        }
    });
    processing_check("process formats", [&] {
        ASSERT_EQ(component.setActive(0), abi::kResultOk);
        for (const double rate : {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0,
                                  384000.0, 1234.5678, 12345.678, 123456.78, 1234567.8}) {
            abi::ProcessSetup setup = setup32;
            setup.sampleRate = rate;
            ASSERT_EQ(processor.setupProcessing(&setup), abi::kResultOk) << rate;
            ASSERT_EQ(component.setActive(1), abi::kResultOk);
            processor.setProcessing(1);
            EXPECT_EQ(process(kBlock), abi::kResultOk) << rate;
            processor.setProcessing(0);
            ASSERT_EQ(component.setActive(0), abi::kResultOk);
        }
        ASSERT_EQ(component.setActive(1), abi::kResultOk);
    });
    for (abi::SpeakerArrangement arrangement : {abi::kArrangementStereo, abi::kArrangementMono}) {
        SCOPED_TRACE(arrangement);
        processor.setBusArrangements(nullptr, 0, &arrangement, 1); // the answer is not used
        processing_check("speaker arrangement", [&] {
            abi::SpeakerArrangement now = 0;
            ASSERT_EQ(processor.getBusArrangement(abi::kOutput, 0, &now), abi::kResultOk);
            abi::BusInfo bus{};
            ASSERT_EQ(component.getBusInfo(abi::kAudio, abi::kOutput, 0, &bus), abi::kResultOk);
            EXPECT_EQ(std::popcount(now), bus.channelCount);
            EXPECT_EQ(process(kBlock), abi::kResultOk);
        });
    }
    for (const bool sample_accurate : {false, true}) {
        processing_check("automation", [&] {
            auto changes =
                RefPtr<host_side::ParameterChanges>::adopt(new host_side::ParameterChanges);
            abi::ParameterInfo info{};
            controller.getParameterInfo(1, &info);
            changes->add(info.id, 0, 0.25);
            if (sample_accurate) {
                changes->add(info.id, 1, 0.75);
            }
            buffers.data.inputParameterChanges = changes.get();
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(process(kBlock), abi::kResultOk);
            }
            buffers.data.inputParameterChanges = nullptr;
        });
    }

    // Double precision: every check finds 64-bit samples refused, runs nothing
    // and cleans up an instance it never activated.
    for (int check = 0; check < 12; ++check) {
        begin_check();
        EXPECT_NE(processor.canProcessSampleSize(abi::kSample64), abi::kResultOk);
        EXPECT_EQ(component.setActive(0), abi::kResultOk);
        end_check();
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, BundleValidationRun, ::testing::ValuesIn(kBundles), bundle_name);

} // namespace
} // namespace tools::vst3_host::testing
