// The processor half of the instance: bus arrangements, processing set-up and
// the process call.

#include "platform/host_adapter/block_runner.hpp"
#include "platform/host_adapter/vst3/component.hpp"

#include <cmath>

namespace platform::host::vst3 {
namespace {

// Rates beyond any audio interface are refused rather than handed to the
// plug-in, which sizes its delay lines by the rate.
constexpr double kMaxSampleRate = 10'000'000.0;

std::optional<double> tempo_of(const abi::ProcessContext* context) {
    if (context == nullptr || (context->state & abi::ProcessContext::kTempoValid) == 0) {
        return std::nullopt;
    }
    return context->tempo;
}

} // namespace

abi::tresult Vst3Component::setBusArrangements(abi::SpeakerArrangement* inputs,
                                               std::int32_t input_count,
                                               abi::SpeakerArrangement* outputs,
                                               std::int32_t output_count) {
    if (input_count < 0 || output_count < 0 || (input_count > 0 && inputs == nullptr) ||
        (output_count > 0 && outputs == nullptr)) {
        return abi::kInvalidArgument;
    }
    // The instrument has no audio input and one stereo output; anything else is
    // refused and the output stays stereo, which the host then asks for. The
    // layout is fixed while active.
    if (active_.load(std::memory_order_acquire) || input_count != 0 || output_count != 1 ||
        outputs[0] != abi::kArrangementStereo) {
        return abi::kResultFalse;
    }
    return abi::kResultOk;
}

abi::tresult Vst3Component::getBusArrangement(abi::BusDirection direction, std::int32_t index,
                                              abi::SpeakerArrangement* arrangement) {
    if (arrangement == nullptr || direction != abi::kOutput || index != 0) {
        return abi::kInvalidArgument;
    }
    *arrangement = abi::kArrangementStereo;
    return abi::kResultOk;
}

abi::tresult Vst3Component::canProcessSampleSize(std::int32_t symbolic_sample_size) {
    return symbolic_sample_size == abi::kSample32 ? abi::kResultOk : abi::kResultFalse;
}

std::uint32_t Vst3Component::getLatencySamples() {
    return latency_.samples();
}

std::uint32_t Vst3Component::getTailSamples() {
    // The delay and the reverb ring on after the last note for as long as
    // their settings make them; the host is never to cut them off, as under
    // CLAP, where every block asks to go on.
    return abi::kInfiniteTail;
}

std::uint32_t Vst3Component::getProcessContextRequirements() {
    return abi::IProcessContextRequirements::kNeedTempo;
}

abi::tresult Vst3Component::setupProcessing(abi::ProcessSetup* setup) {
    if (setup == nullptr) {
        return abi::kInvalidArgument;
    }
    if (active_.load(std::memory_order_acquire)) {
        return abi::kResultFalse;
    }
    if (setup->symbolicSampleSize != abi::kSample32) {
        return abi::kResultFalse;
    }
    if (!std::isfinite(setup->sampleRate) || setup->sampleRate <= 0.0 ||
        setup->sampleRate > kMaxSampleRate || setup->maxSamplesPerBlock <= 0) {
        return abi::kInvalidArgument;
    }
    sample_rate_ = setup->sampleRate;
    max_block_samples_.store(setup->maxSamplesPerBlock, std::memory_order_release);
    return abi::kResultOk;
}

abi::tresult Vst3Component::setProcessing(abi::TBool state) {
    if (state != 0) {
        plugin_->reset();
    }
    return abi::kResultOk;
}

abi::tresult Vst3Component::process(abi::ProcessData* data) {
    if (data == nullptr) {
        return abi::kInvalidArgument;
    }
    if (!active_.load(std::memory_order_acquire)) {
        return abi::kNotInitialized;
    }
    // Blocks of another sample size, of a negative length or longer than the host
    // promised are refused untouched: their buffers cannot be trusted to hold them.
    if (data->symbolicSampleSize != abi::kSample32 || data->numSamples < 0 ||
        data->numSamples > max_block_samples_.load(std::memory_order_acquire)) {
        return abi::kInvalidArgument;
    }
    const auto sample_count = static_cast<std::uint32_t>(data->numSamples);

    abi::AudioBusBuffers* bus =
        data->numOutputs > 0 && data->outputs != nullptr ? &data->outputs[0] : nullptr;
    const BlockOutput output =
        bus != nullptr && bus->numChannels > 0
            ? block_output(bus->channelBuffers32, static_cast<std::uint32_t>(bus->numChannels),
                           sample_count)
            : BlockOutput{{}, 0, sample_count};

    input_.collect(data->inputEvents, data->inputParameterChanges, table_, midi_values_.get());
    run_block(*plugin_, input_.events(), input_.points(), table_.entries(), output,
              tempo_of(data->processContext), latency_.cell());
    input_.for_each_overflowed([&](std::size_t index, double normalized) {
        if (params::Parameter* parameter = table_.entries()[index].handle.parameter) {
            parameter->set_normalized_value(normalized);
        }
    });
    latency_.after_block();

    if (bus != nullptr && sample_count > 0) {
        bus->silenceFlags = silent_channels(output);
    }
    return abi::kResultOk;
}

} // namespace platform::host::vst3
