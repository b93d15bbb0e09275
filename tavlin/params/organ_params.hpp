#pragma once

#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/params/matrix/mod_matrix_params.hpp"
#include "kelvar_dsp/presets/preset_record.hpp"
#include "platform/param_model/choice_parameter.hpp"
#include "platform/param_model/continuous_parameter.hpp"
#include "platform/param_model/integer_parameter.hpp"
#include "platform/param_model/parameter_set.hpp"
#include "platform/param_model/switch_parameter.hpp"
#include "tavlin/params/drawbar_params.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tavlin::params {

using platform::params::ChoiceParameter;
using platform::params::ContinuousParameter;
using platform::params::IntegerParameter;
using platform::params::SwitchParameter;

// Every value the host can automate or store and the editor edits: 141 host parameters in
// a fixed order. The settings a preset stores take their defaults from the "Init" sound;
// the others have fixed defaults. Built once per instance and shared (audio thread, editor,
// host adapter) through one reference-counted handle; values are per-parameter atomics.
class OrganParams final : public platform::params::ParameterSet {
public:
    // The factory preset last selected, by index (not automatable).
    ChoiceParameter preset;
    // Footage order 16', 5⅓', 8', 4', 2⅔', 2', 1⅗', 1⅓', 1'; the pedal has 16' and 8'.
    std::array<DrawbarParams, 9> upper;
    std::array<DrawbarParams, 2> pedal;
    std::array<DrawbarParams, 9> lower;
    SwitchParameter perc_on;
    SwitchParameter perc_third;
    SwitchParameter perc_soft;
    SwitchParameter perc_fast;
    ContinuousParameter click;
    SwitchParameter vintage;
    SwitchParameter keycomp;
    // Pitch of A4 in Hz.
    ContinuousParameter tuning;
    // Note routing (not automatable): the upper/lower split note, the lower/pedal split
    // note (36 = none) and the MIDI channels of the lower and pedal manuals (0 = none).
    IntegerParameter split;
    IntegerParameter lsplit;
    IntegerParameter lower_ch;
    IntegerParameter pedal_ch;
    // Output gain, linear (1 = 0 dB).
    ContinuousParameter gain;
    kelvar_dsp::params::fx::FxParams fx;
    kelvar_dsp::params::matrix::ModMatrixParams mod;
    SwitchParameter pedal_hold;

    // Raised by the editor after it has applied a preset or a pasted sound; every process
    // call takes it back to 0.
    std::atomic<std::uint8_t> preset_applied{0};

    OrganParams();
    OrganParams(const OrganParams&) = delete;
    OrganParams& operator=(const OrganParams&) = delete;

    // Every parameter in host order, with its host id and group path.
    std::vector<platform::params::ParamEntry> entries() const override;
    platform::params::FieldMap save_fields() const override { return serialize_fields(); }
    void load_fields(const platform::params::FieldMap& fields) override {
        deserialize_fields(fields);
    }

    // The set declares no persisted field: saving gives an empty map, and loading logs
    // every key it is handed (at each nesting level the key reaches) and changes nothing.
    platform::params::FieldMap serialize_fields() const;
    void deserialize_fields(const platform::params::FieldMap& fields) const;

    // Audio thread, at the start of every process call: takes the preset-applied flag
    // back to 0 and returns what it held.
    std::uint8_t take_preset_applied() {
        return preset_applied.exchange(0, std::memory_order_acq_rel);
    }

private:
    // `init` gives every default that a preset stores.
    explicit OrganParams(const kelvar_dsp::presets::PresetRecord& init);
};

// Editor: marks that a preset or a pasted sound has just been applied.
void request_params_refresh(OrganParams& params);

} // namespace tavlin::params
