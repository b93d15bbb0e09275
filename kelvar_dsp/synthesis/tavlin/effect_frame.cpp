/*
 * Builds one block's effect frame from the effect parameters. read_effect_frame visits every
 * effect kind; read_group walks a kind's settings, and the read_into overload chosen by parameter
 * and field type writes each frame field. Only the continuous overload touches a smoother: it
 * steps it once and reports whether it still ramps. apply_tempo_sync can then overwrite the chorus
 * and flanger rates and the delay time. apply_modulation_offsets moves fields from whatever the
 * frame holds at that point, so offsets applied after tempo sync act on the synced values.
 */
#include "kelvar_dsp/synthesis/tavlin/effect_frame.hpp"

#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "kelvar_dsp/synthesis/tavlin/tempo_sync.hpp"

#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

using effects::EffectFrameValues;
using platform::params::ChoiceParameter;
using platform::params::ContinuousParameter;
using platform::params::IntegerParameter;
using platform::params::SwitchParameter;

// Continuous destinations start after none and the two rotary switches.
constexpr std::uint8_t kFirstContinuousDestination = 3;
// No destination reaches this count, so apply_modulation_offsets uses it as its "nothing left"
// marker.
constexpr std::uint8_t kDestinationCount = params::matrix::mod_destination_count;

// One smoothing step; notes whether the smoother is still ramping.
void read_into(ContinuousParameter& parameter, float& field, bool& ramping) {
    // Reading the field is what advances the smoother, so each call moves a ramp by exactly one
    // step.
    field = parameter.next_smoothed();
    // Ramping is only ever raised, never cleared, so one ramping parameter marks the whole group.
    ramping = ramping || parameter.smoother_ramping();
}

// The chorus voices: the low byte of the count.
void read_into(const IntegerParameter& parameter, std::uint8_t& field, bool&) {
    // Only the low byte survives, so a count of 259 would arrive as 3.
    field = static_cast<std::uint8_t>(parameter.value() & 0xFF);
}

void read_into(const SwitchParameter& parameter, bool& field, bool&) {
    field = parameter.value();
}

// An enumerated value passed on when it is one of the codes the effect
// knows, else its first code.
template <typename Code>
void read_into(const ChoiceParameter& parameter, Code& field, bool&) {
    const std::int32_t value = parameter.value();
    const auto count = static_cast<std::int32_t>(parameter.variant_count());
    // Any value outside 0..count-1 falls back to code 0. For example, -1 or a value equal to the
    // count both give 0.
    field = static_cast<Code>(value >= 0 && value < count ? value : 0);
}

// for_each_setting pairs each parameter of the group with its field. The lambda's read_into call
// is then resolved per pair, so a new setting type needs a matching overload here.
template <typename Group, typename Settings>
bool read_group(Group& group, Settings& settings) {
    bool ramping = false;
    params::fx::for_each_setting(group, settings, [&ramping](auto& parameter, auto& field) {
        read_into(parameter, field, ramping);
    });
    return ramping;
}

// Values outside 0..255 become 0 rather than wrapping to their low byte.
std::uint8_t sync_code(std::int32_t value) {
    return value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : 0;
}

} // namespace

bool read_effect_group(params::fx::FxParams& fx, effects::EffectKind kind,
                       EffectFrameValues& frame) {
    // Each kind reads only its own group into its own part of the frame.
    switch (kind) {
    case effects::EffectKind::Filter:
        return read_group(fx.filter, frame.filter);
    case effects::EffectKind::Distortion:
        return read_group(fx.distortion, frame.distortion);
    case effects::EffectKind::Chorus:
        return read_group(fx.chorus, frame.chorus);
    case effects::EffectKind::Flanger:
        return read_group(fx.flanger, frame.flanger);
    case effects::EffectKind::Delay:
        return read_group(fx.delay, frame.delay);
    case effects::EffectKind::Reverb:
        return read_group(fx.reverb, frame.reverb);
    case effects::EffectKind::Eq:
        return read_group(fx.eq, frame.eq);
    case effects::EffectKind::Rotary:
        return read_group(fx.rotary, frame.rotary);
    }
    // An enumerator outside the switch reads nothing and reports no ramping.
    return false;
}

bool read_effect_frame(params::fx::FxParams& fx, EffectFrameValues& frame) {
    bool ramping = false;
    for (int kind = 0; kind < effects::kEffectKindCount; ++kind) {
        // The call comes before the `||` so that it runs for every kind even once ramping is true;
        // swapped, short-circuiting would leave the later effects unread.
        ramping = read_effect_group(fx, static_cast<effects::EffectKind>(kind), frame) || ramping;
    }
    return ramping;
}

void apply_tempo_sync(const params::fx::FxParams& fx, float tempo_bpm, EffectFrameValues& frame) {
    // The knob rate read earlier stays unless tempo_synced_rate yields a value. In the tests, code
    // 5 at 120 BPM gives 2 Hz.
    if (const auto rate_hz = tempo_synced_rate(sync_code(fx.chorus.sync.value()), tempo_bpm)) {
        frame.chorus.rate_hz = *rate_hz;
    }
    if (const auto rate_hz = tempo_synced_rate(sync_code(fx.flanger.sync.value()), tempo_bpm)) {
        frame.flanger.rate_hz = *rate_hz;
    }
    // The delay takes its whole parameter group rather than a sync code; sync 1 at 120 BPM gives 2
    // s in the tests.
    if (const auto time_s = synced_delay_time(fx.delay, tempo_bpm)) {
        frame.delay.time_s = *time_s;
    }
}

float* destination_field(EffectFrameValues& frame, std::uint8_t destination) {
    using D = params::matrix::ModDestination;
    switch (static_cast<D>(destination)) {
    case D::FxFilterCutoff:
        return &frame.filter.cutoff_hz;
    case D::FxFilterResonance:
        return &frame.filter.resonance;
    case D::FxFilterMix:
        return &frame.filter.mix;
    case D::FxDistDrive:
        return &frame.distortion.drive;
    case D::FxDistTone:
        return &frame.distortion.tone;
    case D::FxDistMix:
        return &frame.distortion.mix;
    case D::FxChorusRate:
        return &frame.chorus.rate_hz;
    case D::FxChorusDepth:
        return &frame.chorus.depth_ms;
    case D::FxChorusMix:
        return &frame.chorus.mix;
    case D::FxFlangerRate:
        return &frame.flanger.rate_hz;
    case D::FxFlangerDepth:
        return &frame.flanger.depth_ms;
    case D::FxFlangerFeedback:
        return &frame.flanger.feedback;
    case D::FxFlangerMix:
        return &frame.flanger.mix;
    case D::FxDelayTime:
        return &frame.delay.time_s;
    case D::FxDelayFeedback:
        return &frame.delay.feedback;
    case D::FxDelayMix:
        return &frame.delay.mix;
    case D::FxReverbSize:
        return &frame.reverb.size;
    case D::FxReverbDamp:
        return &frame.reverb.damp;
    case D::FxReverbMix:
        return &frame.reverb.mix;
    case D::FxEqLowGain:
        return &frame.eq.low_gain_db;
    case D::FxEqMidFreq:
        return &frame.eq.mid_freq_hz;
    case D::FxEqMidGain:
        return &frame.eq.mid_gain_db;
    case D::FxEqHighGain:
        return &frame.eq.high_gain_db;
    // These, and any number outside the enumeration, have no float field and give null.
    case D::None:
    case D::FxRotarySpeed:
    case D::FxRotaryBrake:
        break;
    }
    return nullptr;
}

void apply_modulation_offsets(const params::fx::FxParams& fx, std::span<const ModSlotState> slots,
                              const ModOffsets& offsets, EffectFrameValues& frame) {
    // Each destination once, lowest first, whichever slots aim at it.
    std::uint8_t previous = 0;
    for (std::size_t visited = 0; visited < slots.size(); ++visited) {
        // Start each pass at the marker so that finding no larger destination is detectable.
        std::uint8_t next = kDestinationCount;
        for (const ModSlotState& slot : slots) {
            if (slot.destination > previous && slot.destination < next &&
                slot.destination >= kFirstContinuousDestination) {
                next = slot.destination;
            }
        }
        if (next == kDestinationCount) {
            return;
        }
        previous = next;
        // Offsets are indexed by the destination number itself, not by the parameter index.
        const float offset = offsets[next];
        // A NaN offset is not 0 either.
        if (offset == 0.0f) {
            continue;
        }
        // The current field value is passed in, so a tempo-synced rate is modulated from the
        // synced value. next - 3 is the zero-based parameter index, matching the test's index + 3
        // mapping.
        float* field = destination_field(frame, next);
        *field = fx.modulated_value(next - kFirstContinuousDestination, *field, offset);
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
