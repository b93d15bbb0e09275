// The processor half of the instance: bus arrangements, processing set-up and
// the process call.

#include "platform/host_adapter/vst3/block_runner.hpp"
#include "platform/host_adapter/vst3/component.hpp"

#include <array>
#include <cmath>

namespace platform::host::vst3 {
namespace {

// Rates beyond any audio interface are refused rather than handed to the
// plug-in, which sizes its delay lines by the rate.
constexpr double kMaxSampleRate = 10'000'000.0;
// Anything above this is no tempo a host means.
constexpr double kMaxTempoBpm = 1'000'000.0;

std::optional<double> tempo_of(const abi::ProcessContext* context) {
    if (context == nullptr || (context->state & abi::ProcessContext::kTempoValid) == 0) {
        return std::nullopt;
    }
    const double tempo = context->tempo;
    if (!std::isfinite(tempo) || tempo <= 0.0 || tempo > kMaxTempoBpm) {
        return std::nullopt;
    }
    return tempo;
}

bool is_silent(const float* samples, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (samples[i] != 0.0f) {
            return false;
        }
    }
    return true;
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
    // The layout is fixed while active; an instrument has no audio input; its one
    // output is stereo or, for a mono track, mono (it then carries the left signal).
    if (active_.load(std::memory_order_acquire) || input_count != 0 || output_count != 1) {
        return abi::kResultFalse;
    }
    if (outputs[0] != abi::kArrangementStereo && outputs[0] != abi::kArrangementMono) {
        return abi::kResultFalse;
    }
    output_arrangement_ = outputs[0];
    return abi::kResultOk;
}

abi::tresult Vst3Component::getBusArrangement(abi::BusDirection direction, std::int32_t index,
                                              abi::SpeakerArrangement* arrangement) {
    if (arrangement == nullptr || direction != abi::kOutput || index != 0) {
        return abi::kInvalidArgument;
    }
    *arrangement = output_arrangement_;
    return abi::kResultOk;
}

abi::tresult Vst3Component::canProcessSampleSize(std::int32_t symbolic_sample_size) {
    return symbolic_sample_size == abi::kSample32 ? abi::kResultOk : abi::kResultFalse;
}

std::uint32_t Vst3Component::getLatencySamples() {
    return latency_.samples();
}

std::uint32_t Vst3Component::getTailSamples() {
    return abi::kNoTail;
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

    std::array<float*, kMaxOutputChannels> channels{};
    std::uint32_t channel_count = 0;
    abi::AudioBusBuffers* bus =
        data->numOutputs > 0 && data->outputs != nullptr ? &data->outputs[0] : nullptr;
    if (bus != nullptr && bus->numChannels > 0 && bus->channelBuffers32 != nullptr) {
        const auto available = static_cast<std::uint32_t>(bus->numChannels);
        while (channel_count < std::min(available, kMaxOutputChannels) &&
               bus->channelBuffers32[channel_count] != nullptr) {
            channels[channel_count] = bus->channelBuffers32[channel_count];
            ++channel_count;
        }
    }

    input_.collect(data->inputEvents, data->inputParameterChanges, table_, midi_values_.get());
    run_block(*plugin_, input_, table_.entries(),
              BlockOutput{channels.data(), channel_count, sample_count},
              tempo_of(data->processContext), latency_.cell());
    latency_.after_block();

    if (bus != nullptr && sample_count > 0) {
        std::uint64_t silence = 0;
        for (std::uint32_t c = 0; c < channel_count; ++c) {
            if (is_silent(channels[c], sample_count)) {
                silence |= std::uint64_t{1} << c;
            }
        }
        bus->silenceFlags = silence;
    }
    return abi::kResultOk;
}

} // namespace platform::host::vst3
