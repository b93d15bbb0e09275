// A small stand-in instrument built into a VST3 bundle of its own, so that the
// test host's checks of loading, reference counting, processing and state run
// against a real shared library even where the organ is not built. It plays a
// sine while any note is held, scaled by "gain"; it reports 31 samples of
// latency while "toggle" is on.

#include "platform/host_adapter/plugin_interface.hpp"
#include "platform/host_adapter/testing/parameter_set.hpp"
#include "platform/host_adapter/vst3/module_hooks.hpp"
#include "platform/host_adapter/vst3/plugin_factory.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using platform::host::AudioBlock;
using platform::host::BlockContext;
using platform::host::HostEventKind;

class StandinPlugin final : public platform::host::PluginInterface {
public:
    std::shared_ptr<platform::params::ParameterSet> parameter_set() override { return parameters_; }
    float held_sample_rate(float requested) const override { return requested; }
    bool initialize(float sample_rate) override {
        sample_rate_ = sample_rate;
        return true;
    }
    void reset() override {
        held_.fill(false);
        phase_ = 0.0f;
    }
    std::shared_ptr<platform::host::Editor> editor() override { return nullptr; }

    platform::host::ProcessResult process(AudioBlock& block, BlockContext& context) override {
        std::size_t next = 0;
        for (std::uint32_t i = 0; i < block.sample_count; ++i) {
            for (; next < context.events.size() && context.events[next].time <= i; ++next) {
                play(context.events[next]);
            }
            const bool sounding = std::find(held_.begin(), held_.end(), true) != held_.end();
            phase_ = std::fmod(phase_ + 440.0f / sample_rate_, 1.0f);
            const float sample =
                sounding ? 0.25f * parameters_->gain.value() * std::sin(6.2831853f * phase_) : 0.0f;
            for (std::uint32_t c = 0; c < block.channel_count; ++c) {
                block.channels[c][i] = sample;
            }
        }
        // Like the organ, it plays late events after the block and keeps the
        // events of a block without samples.
        for (; next < context.events.size(); ++next) {
            play(context.events[next]);
        }
        if (context.latency_samples != nullptr) {
            context.latency_samples->exchange(parameters_->toggle.value() ? 31u : 0u);
        }
        return platform::host::ProcessResult::KeepAlive;
    }

private:
    void play(const platform::host::HostEvent& event) {
        if (event.note >= 0 && event.note < 128) {
            held_[static_cast<std::size_t>(event.note)] = event.kind == HostEventKind::NoteOn;
        }
    }

    std::shared_ptr<platform::host::testing::TestingParameterSet> parameters_ =
        std::make_shared<platform::host::testing::TestingParameterSet>();
    std::array<bool, 128> held_{};
    float sample_rate_ = 44100.0f;
    float phase_ = 0.0f;
};

std::unique_ptr<platform::host::PluginInterface> create_standin() {
    return std::make_unique<StandinPlugin>();
}

} // namespace

extern "C" __attribute__((visibility("default"))) platform::host::vst3::abi::IPluginFactory*
GetPluginFactory() {
    platform::host::vst3::ClassIdentity identity;
    std::memcpy(identity.class_id.data(), "vst3_host_standn", 16);
    identity.name = "Stand-in";
    identity.vendor = "Quillmark";
    identity.version = "0.1.0";
    identity.subcategories = {"Instrument", "Synth"};
    return platform::host::vst3::make_plugin_factory(identity, &create_standin);
}

extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void* library_handle) {
    return platform::host::vst3::module_entry(library_handle);
}

extern "C" __attribute__((visibility("default"))) bool ModuleExit() {
    return platform::host::vst3::module_exit();
}
