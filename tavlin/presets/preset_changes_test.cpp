/*
 * Tests the change lists that load a preset: which parameters a load targets and in what order,
 * how plain values become normalized ones, how non-finite values fall back to defaults, and how
 * the effect switches follow the mixes and modulation routes. Ids maps each parameter handle to
 * its host id and back, built from params.entries(), so a list of changes can be compared as a
 * list of ids. The last test applies a list through editor::apply_param_changes with a recording
 * context and reads the parameters back. It checks what a load leaves alone and what it resets.
 */
#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "tavlin/editor/apply_param_changes.hpp"
#include "tavlin/presets/factory_bank.hpp"
#include "tavlin/presets/preset_changes.hpp"
#include "tavlin/testing/editor_context.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace tavlin::presets {
namespace {

using kelvar_dsp::params::matrix::ModDestination;
using kelvar_dsp::presets::PresetRecord;
using platform::params::Parameter;

// These values serve both as bad record fields and as value_for's result when no change is found.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Host ids by parameter, and parameters by host id.
struct Ids {
    std::map<const Parameter*, std::string> of;
    std::map<std::string, Parameter*> parameter;

    // Each entry adds one mapping in each direction. An id or handle that is not among the entries
    // makes the .at() lookups below throw.
    explicit Ids(const params::OrganParams& params) {
        for (const auto& entry : params.entries()) {
            of[entry.handle.parameter] = entry.id;
            parameter[entry.id] = entry.handle.parameter;
        }
    }
};

// Returns the host id of each change in list order. .at() throws if a change targets a parameter
// outside params.entries().
std::vector<std::string> target_ids(const std::vector<ParamChange>& changes, const Ids& ids) {
    std::vector<std::string> targets;
    for (const ParamChange& change : changes) {
        targets.push_back(ids.of.at(change.handle.parameter));
    }
    return targets;
}

// Returns the value of the first change for id, so later changes to the same target are not seen.
// If no change targets id, it records a failure and returns NaN, which fails any numeric
// comparison.
double value_for(const std::vector<ParamChange>& changes, const Ids& ids, const std::string& id) {
    for (const ParamChange& change : changes) {
        if (ids.of.at(change.handle.parameter) == id) {
            return change.value;
        }
    }
    ADD_FAILURE() << "no change for " << id;
    return kNaN;
}

// The 107 changes break down as 18 manual drawbars, 2 pedal drawbars and 8 organ settings (28),
// then 58 effect settings and 8 switches (66), then 8 rack kinds, 3 syncs and the reverb pre-delay
// (12), and finally the selector (1).
TEST(PresetParamChanges, AFactoryLoadTouchesEveryPresetSettingInOrder) {
    params::OrganParams params;
    const Ids ids(params);
    const auto changes = preset_param_changes(FactoryPreset::record(2), params, 2);
    std::vector<std::string> expected;
    for (const char* manual : {"pos_", "lower_"}) {
        for (int n = 1; n <= 9; ++n) {
            expected.push_back(manual + std::to_string(n));
        }
    }
    for (const char* id : {"pedal_1",
                           "pedal_2",
                           "perc_on",
                           "perc_third",
                           "perc_soft",
                           "perc_fast",
                           "click",
                           "vintage",
                           "keycomp",
                           "gain",
                           "fx_dist_drive",
                           "fx_dist_tone",
                           "fx_dist_mix",
                           "fx_dist_shape",
                           "fx_dist_bias",
                           "fx_dist_lcut",
                           "fx_dist_pres",
                           "fx_dist_xover",
                           "fx_dist_keep",
                           "fx_chorus_rate",
                           "fx_chorus_depth",
                           "fx_chorus_delay",
                           "fx_chorus_mix",
                           "fx_chorus_voices",
                           "fx_chorus_spread",
                           "fx_chorus_shape",
                           "fx_chorus_phase",
                           "fx_chorus_tone",
                           "fx_chorus_drift",
                           "fx_delay_time",
                           "fx_delay_fb",
                           "fx_delay_mix",
                           "fx_delay_type",
                           "fx_delay_lcut",
                           "fx_delay_hcut",
                           "fx_reverb_size",
                           "fx_reverb_damp",
                           "fx_reverb_width",
                           "fx_reverb_mix",
                           "fx_reverb_type",
                           "fx_flanger_rate",
                           "fx_flanger_depth",
                           "fx_flanger_delay",
                           "fx_flanger_fb",
                           "fx_flanger_mix",
                           "fx_flanger_shape",
                           "fx_flanger_phase",
                           "fx_flanger_damp",
                           "fx_filter_mode",
                           "fx_filter_cutoff",
                           "fx_filter_res",
                           "fx_filter_mix",
                           "fx_eq_lcut",
                           "fx_eq_lfreq",
                           "fx_eq_lgain",
                           "fx_eq_mfreq",
                           "fx_eq_mgain",
                           "fx_eq_mq",
                           "fx_eq_hfreq",
                           "fx_eq_hgain",
                           "fx_eq_hcut",
                           "fx_eq_mix",
                           "fx_rotary_speed",
                           "fx_rotary_brake",
                           "fx_rotary_dist",
                           "fx_rotary_spread",
                           "fx_rotary_bal",
                           "fx_rotary_mix",
                           "fx_filter_on",
                           "fx_dist_on",
                           "fx_chorus_on",
                           "fx_flanger_on",
                           "fx_delay_on",
                           "fx_reverb_on",
                           "fx_eq_on",
                           "fx_rotary_on",
                           "fx_kind_1",
                           "fx_kind_2",
                           "fx_kind_3",
                           "fx_kind_4",
                           "fx_kind_5",
                           "fx_kind_6",
                           "fx_kind_7",
                           "fx_kind_8",
                           "fx_chorus_sync",
                           "fx_flanger_sync",
                           "fx_delay_sync",
                           "fx_reverb_pre",
                           "preset"}) {
        expected.push_back(id);
    }
    // This guards the expected list itself before it is compared.
    ASSERT_EQ(expected.size(), 107u);
    EXPECT_EQ(target_ids(changes, ids), expected);
    // For bank index 2, the selector change is expected to be 2/54.
    EXPECT_FLOAT_EQ(changes.back().value, 2.0f / 54.0f);
    // Every value is already normalized into 0 to 1.
    for (const ParamChange& change : changes) {
        EXPECT_TRUE(change.value >= 0.0f && change.value <= 1.0f)
            << ids.of.at(change.handle.parameter);
    }

    // A pasted sound leaves the preset selector alone.
    const auto pasted = preset_param_changes(FactoryPreset::record(2), params, kNotFromBank);
    // Dropping the final "preset" id gives the order for a kNotFromBank load, which has the same
    // 106 changes.
    expected.pop_back();
    EXPECT_EQ(target_ids(pasted, ids), expected);
}

// Record 0 is edited so that each kind of parameter shows its normalization: a drawbar step,
// switches, choice lists, a stepped speed and a continuous cutoff.
TEST(PresetParamChanges, NormalizedValuesOfEachKind) {
    params::OrganParams params;
    const Ids ids(params);
    PresetRecord record = FactoryPreset::record(0);
    record.upper[0] = 6;
    record.perc_soft = true;
    record.effects.chorus.voices = 2;
    record.effects.delay.type = kelvar_dsp::effects::DelayType::Tape;
    record.effects.rotary.speed = 1;
    record.effects.filter.mode = kelvar_dsp::effects::filter::FilterMode::Notch;
    record.effects.rotary.brake = true;
    // This cutoff is expected to sit at the normalized midpoint, 0.5.
    record.effects.filter.cutoff_hz = 1268.75f;
    const auto changes = preset_param_changes(record, params, kNotFromBank);
    EXPECT_FLOAT_EQ(value_for(changes, ids, "pos_1"), 6.0f / 8.0f);
    EXPECT_EQ(value_for(changes, ids, "perc_soft"), 1.0f);
    // perc_on is left as in record 0 and expected off, so an unset switch normalizes to 0.
    EXPECT_EQ(value_for(changes, ids, "perc_on"), 0.0f);
    EXPECT_FLOAT_EQ(value_for(changes, ids, "fx_chorus_voices"), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(value_for(changes, ids, "fx_delay_type"), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(value_for(changes, ids, "fx_rotary_speed"), 0.5f);
    EXPECT_EQ(value_for(changes, ids, "fx_filter_mode"), 1.0f);
    EXPECT_EQ(value_for(changes, ids, "fx_rotary_brake"), 1.0f);
    EXPECT_FLOAT_EQ(value_for(changes, ids, "fx_filter_cutoff"), 0.5f);
}

TEST(PresetParamChanges, GainFromDecibels) {
    params::OrganParams params;
    const Ids ids(params);
    struct Case {
        float gain_db;
        float normalized;
    };
    // unity is the normalized value of a linear gain of 1, which 0 dB must reach. The other cases
    // pin the ends: -60 dB and below, minus infinity and NaN give 0, while +12 dB and above give
    // 1.
    const float unity = params.gain.range().normalize(1.0f);
    for (const Case c :
         {Case{0.0f, unity}, Case{-100.0f, 0.0f}, Case{-99.9f, 0.0f}, Case{-60.0f, 0.0f},
          Case{12.0f, 1.0f}, Case{40.0f, 1.0f}, Case{-kInf, 0.0f}, Case{kNaN, 0.0f}}) {
        PresetRecord record = FactoryPreset::record(0);
        record.gain_db = c.gain_db;
        const auto changes = preset_param_changes(record, params, kNotFromBank);
        EXPECT_NEAR(value_for(changes, ids, "gain"), c.normalized, 1e-6f) << c.gain_db;
    }
}

// A pasted text may carry NaN or infinities; they load the defaults instead.
TEST(PresetParamChanges, ValuesThatAreNotFiniteLoadTheDefaults) {
    params::OrganParams params;
    const Ids ids(params);
    PresetRecord record = FactoryPreset::record(0);
    record.click = kNaN;
    record.gain_db = kInf;
    record.effects.eq.mid_q = -kInf;
    record.effects.distortion.mix = kNaN;
    const auto changes = preset_param_changes(record, params, kNotFromBank);
    EXPECT_EQ(value_for(changes, ids, "click"), params.click.default_normalized_value());
    EXPECT_EQ(value_for(changes, ids, "gain"), params.gain.default_normalized_value());
    EXPECT_EQ(value_for(changes, ids, "fx_eq_mq"), params.fx.eq.mq.default_normalized_value());
    EXPECT_EQ(value_for(changes, ids, "fx_dist_mix"),
              params.fx.distortion.mix.default_normalized_value());
    // The switch reads the raw NaN mix, which is not above zero. Distortion therefore stays off
    // even though its mix loads the default.
    EXPECT_EQ(value_for(changes, ids, "fx_dist_on"), 0.0f);
    // No change carries NaN or an infinity.
    for (const ParamChange& change : changes) {
        EXPECT_TRUE(std::isfinite(change.value));
    }
}

// Only routes[1] is set; routes[0] stays value-initialized. Each case expects exactly one switch
// on, for the route's effect, or none at all.
TEST(ApplyEffectSettings, ActiveRoutesSwitchTheirEffectsOn) {
    struct Case {
        ModDestination destination;
        float amount;
        bool bypass;
        int switched_on; // index among the eight switches, or -1 for none
    };
    using D = ModDestination;
    // Switch order: filter, distortion, chorus, flanger, delay, reverb, EQ, rotary.
    const Case cases[] = {
        {D::FxDistDrive, 0.5f, false, 1},
        {D::FxDistTone, -1.0f, false, 1},
        {D::FxDistMix, 0.1f, false, 1},
        {D::FxFilterCutoff, 1.0f, false, 0},
        {D::FxFilterMix, 1.0f, false, 0},
        {D::FxChorusRate, 1.0f, false, 2},
        {D::FxFlangerFeedback, 1.0f, false, 3},
        {D::FxFlangerMix, 1.0f, false, 3},
        {D::FxDelayTime, 1.0f, false, 4},
        {D::FxReverbSize, 1.0f, false, 5},
        {D::FxEqLowGain, 1.0f, false, 6},
        {D::FxEqHighGain, 1.0f, false, 6},
        {D::FxRotarySpeed, 1.0f, false, -1},
        {D::FxRotaryBrake, 1.0f, false, -1},
        {D::FxDistDrive, 0.0f, false, -1},
        {D::FxDistDrive, kNaN, false, -1},
        {D::FxDistDrive, kInf, false, -1},
        {D::FxDistDrive, 1.0f, true, -1},
        {D::None, 1.0f, false, -1},
    };
    params::OrganParams params;
    // Nothing mixed in, so only a route can switch an effect on.
    kelvar_dsp::presets::EffectSettings settings = FactoryPreset::record(0).effects;
    settings.reverb.mix = 0.0f;
    settings.rotary.mix = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.destination) << " " << c.amount);
        ModRoutes routes{};
        routes[1].destination = static_cast<std::uint8_t>(c.destination);
        routes[1].amount = c.amount;
        routes[1].bypass = c.bypass;
        const auto changes = apply_effect_settings(params.fx, settings, routes);
        // 58 settings plus 8 switches: the list from apply_effect_settings alone carries no rack
        // resets and no selector.
        ASSERT_EQ(changes.size(), 66u);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(changes[58 + k].value, k == c.switched_on ? 1.0f : 0.0f) << k;
        }
    }
}

// The distortion switch follows slot 0 as it is set when the list is built. An active route to the
// distortion mix turns it on, and a bypass or a zero amount each leave it off, given record 0's
// own distortion mix.
TEST(PresetParamChanges, RoutesAreTheSlotsAsTheyStandNow) {
    params::OrganParams params;
    const Ids ids(params);
    PresetRecord record = FactoryPreset::record(0);
    // The slot parameters are set directly, so the next call to live_mod_routes sees them without
    // any change being applied.
    auto& slot = params.mod.slots[0];
    slot.dst.set_value(static_cast<std::int32_t>(ModDestination::FxDistMix));
    slot.amt.set_value(0.5f);
    EXPECT_EQ(value_for(preset_param_changes(record, params, 0), ids, "fx_dist_on"), 1.0f);
    slot.byp.set_value(true);
    EXPECT_EQ(value_for(preset_param_changes(record, params, 0), ids, "fx_dist_on"), 0.0f);
    slot.byp.set_value(false);
    slot.amt.set_value(0.0f);
    EXPECT_EQ(value_for(preset_param_changes(record, params, 0), ids, "fx_dist_on"), 0.0f);
}

// The rotary switch follows its mix alone, so every factory record must carry a rotary mix above
// zero. The distortion switch must equal its own mix test, since fresh parameters give no route
// that switches it on.
TEST(PresetParamChanges, EveryFactoryPresetLoadsWithTheRotaryOn) {
    params::OrganParams params;
    const Ids ids(params);
    for (std::uint8_t i = 0; i < FactoryPreset::count; ++i) {
        const PresetRecord record = FactoryPreset::record(i);
        const auto changes = preset_param_changes(record, params, i);
        EXPECT_EQ(value_for(changes, ids, "fx_rotary_on"), 1.0f) << FactoryPreset::name(i);
        EXPECT_EQ(value_for(changes, ids, "fx_dist_on"),
                  record.effects.distortion.mix > 0.0f ? 1.0f : 0.0f);
    }
}

// Moves each parameter that a preset does not store, and each rack parameter, away from its
// default. It then loads record 28 through the editor path and checks that the first group kept
// its moved values while the rack group is back at its defaults.
TEST(PresetParamChanges, LoadingResetsTheRackAndLeavesTheRestAlone) {
    params::OrganParams params;
    const Ids ids(params);
    // Everything a preset does not store, moved away from its default.
    const std::vector<std::string> untouched{"tuning",     "split",      "lsplit",     "lower_ch",
                                             "pedal_ch",   "pedal_hold", "mod_src_1",  "mod_dst_1",
                                             "mod_amt_1",  "mod_via_1",  "mod_flip_1", "mod_byp_1",
                                             "mod_src_2",  "mod_dst_2",  "mod_amt_2",  "mod_via_2",
                                             "mod_flip_2", "mod_byp_2",  "fx_x_1",     "fx_y_8"};
    const std::vector<std::string> reset{"fx_kind_1",       "fx_kind_8",     "fx_chorus_sync",
                                         "fx_flanger_sync", "fx_delay_sync", "fx_reverb_pre"};
    std::map<std::string, double> before;
    for (const std::string& id : untouched) {
        Parameter* p = ids.parameter.at(id);
        // The value is 0.2 or 0.8, whichever lies on the other side of 0.5 from the default, so it
        // always differs from the default.
        p->set_normalized_value(p->default_normalized_value() > 0.5f ? 0.2f : 0.8f);
        // The stored value is read back rather than assumed, so the later check compares exactly
        // what the parameter holds.
        before[id] = p->normalized_value();
    }
    for (const std::string& id : reset) {
        Parameter* p = ids.parameter.at(id);
        p->set_normalized_value(p->default_normalized_value() > 0.5f ? 0.2f : 0.8f);
    }
    // apply_param_changes applies the list through this context, and the resulting values end up
    // in params, as the checks below read them.
    testing::RecordingEditorContext context;
    editor::apply_param_changes(context,
                                preset_param_changes(FactoryPreset::record(28), params, 28));
    for (const std::string& id : untouched) {
        EXPECT_EQ(ids.parameter.at(id)->normalized_value(), before[id]) << id;
    }
    for (const std::string& id : reset) {
        Parameter* p = ids.parameter.at(id);
        EXPECT_EQ(p->normalized_value(), p->default_normalized_value()) << id;
    }
    // After the load, the selector holds the plain index 28.
    EXPECT_EQ(params.preset.value(), 28);
}

} // namespace
} // namespace tavlin::presets
