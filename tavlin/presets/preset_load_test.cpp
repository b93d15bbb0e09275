// Factory presets loaded into the plug-in the way the editor does it under
// CLAP: the change list handed to the host as gestures, the host taking them
// over, and the saved state and the copied text read back.

#include "platform/host_adapter/clap/abi_events.hpp"
#include "platform/host_adapter/clap/abi_extensions.hpp"
#include "platform/host_adapter/clap/plugin_instance.hpp"
#include "platform/host_adapter/host_number.hpp"
#include "tavlin/editor/apply_param_changes.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tavlin/presets/factory_bank.hpp"
#include "tavlin/presets/preset_changes.hpp"
#include "tavlin/presets/preset_gain.hpp"
#include "tavlin/presets/preset_text.hpp"
#include "tavlin/testing/organ_recipe.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tavlin::presets {
namespace {

namespace clap = platform::host::clap;
using kelvar_dsp::presets::EffectSettings;
using kelvar_dsp::presets::PresetRecord;
using nlohmann::json;

using tavlin::testing::last_built_organ;
using tavlin::testing::organ_recipe;

// One instance under a host that offers no extensions.
struct HostedOrgan {
    // Members are built in declaration order. The instance keeps &host, so host must come first,
    // and organ is read only after the instance exists.
    clap::abi::Host host{
        clap::abi::kVersion, nullptr, "test", "", "", "", nullptr, nullptr, nullptr, nullptr};
    clap::PluginInstance instance{&host, organ_recipe()};
    // This is read right after the instance is constructed and before init, so it names the organ
    // this instance's recipe built.
    OrganPlugin* organ = last_built_organ();

    // The instance is initialised before any test touches its parameters or state.
    HostedOrgan() { instance.init(); }

    // The "params" map of the state the host saves.
    json saved_params() const {
        std::string bytes;
        // The write callback appends each chunk to the string behind ctx and reports the whole
        // size as written, so save_state never sees a short write.
        const clap::abi::OutputStream stream{
            &bytes, [](const clap::abi::OutputStream* s, const void* data, std::uint64_t size) {
                static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(data), size);
                return static_cast<std::int64_t>(size);
            }};
        // This is EXPECT, not ASSERT, because the helper returns a value. A failed save then shows
        // up as a failure here and in the parse below.
        EXPECT_TRUE(instance.save_state(&stream));
        // The JSON follows its length, 8 bytes.
        return json::parse(bytes.substr(8)).at("params");
    }
};

// The stored value is the record's own, to the bit.
void expect_exact(const json& params, const char* id, float expected) {
    // The floats are compared for exact equality, with no tolerance, so any rounding between the
    // record and the parameter fails.
    EXPECT_EQ(params.at(id).at("f32").get<float>(), expected) << id;
}

// A float parameter's saved-state id, paired with the record value it must hold.
struct FloatKey {
    const char* id;
    float value;
};
// Each float of the effect settings under the id of the parameter it loads.
std::vector<FloatKey> effect_floats(const EffectSettings& fx) {
    // The list holds 49 entries, and expect_saved_record asserts that count. Adding an effect
    // float here needs that number changed too.
    return {
        {"fx_dist_drive", fx.distortion.drive},
        {"fx_dist_tone", fx.distortion.tone},
        {"fx_dist_mix", fx.distortion.mix},
        {"fx_dist_bias", fx.distortion.bias},
        {"fx_dist_lcut", fx.distortion.low_cut_hz},
        {"fx_dist_pres", fx.distortion.presence_db},
        {"fx_dist_xover", fx.distortion.crossover_hz},
        {"fx_dist_keep", fx.distortion.keep},
        {"fx_chorus_rate", fx.chorus.rate_hz},
        {"fx_chorus_depth", fx.chorus.depth_ms},
        {"fx_chorus_delay", fx.chorus.delay_ms},
        {"fx_chorus_mix", fx.chorus.mix},
        {"fx_chorus_spread", fx.chorus.spread},
        {"fx_chorus_phase", fx.chorus.phase_deg},
        {"fx_chorus_tone", fx.chorus.tone_hz},
        {"fx_chorus_drift", fx.chorus.drift},
        {"fx_delay_time", fx.delay.time_s},
        {"fx_delay_fb", fx.delay.feedback},
        {"fx_delay_mix", fx.delay.mix},
        {"fx_delay_lcut", fx.delay.low_cut_hz},
        {"fx_delay_hcut", fx.delay.high_cut_hz},
        {"fx_reverb_size", fx.reverb.size},
        {"fx_reverb_damp", fx.reverb.damp},
        {"fx_reverb_width", fx.reverb.width},
        {"fx_reverb_mix", fx.reverb.mix},
        {"fx_flanger_rate", fx.flanger.rate_hz},
        {"fx_flanger_depth", fx.flanger.depth_ms},
        {"fx_flanger_delay", fx.flanger.delay_ms},
        {"fx_flanger_fb", fx.flanger.feedback},
        {"fx_flanger_mix", fx.flanger.mix},
        {"fx_flanger_phase", fx.flanger.phase_deg},
        {"fx_flanger_damp", fx.flanger.damp_hz},
        {"fx_filter_cutoff", fx.filter.cutoff_hz},
        {"fx_filter_res", fx.filter.resonance},
        {"fx_filter_mix", fx.filter.mix},
        {"fx_eq_lcut", fx.eq.low_cut_hz},
        {"fx_eq_lfreq", fx.eq.low_freq_hz},
        {"fx_eq_lgain", fx.eq.low_gain_db},
        {"fx_eq_mfreq", fx.eq.mid_freq_hz},
        {"fx_eq_mgain", fx.eq.mid_gain_db},
        {"fx_eq_mq", fx.eq.mid_q},
        {"fx_eq_hfreq", fx.eq.high_freq_hz},
        {"fx_eq_hgain", fx.eq.high_gain_db},
        {"fx_eq_hcut", fx.eq.high_cut_hz},
        {"fx_eq_mix", fx.eq.mix},
        {"fx_rotary_dist", fx.rotary.distance_m},
        {"fx_rotary_spread", fx.rotary.spread_deg},
        {"fx_rotary_bal", fx.rotary.balance},
        {"fx_rotary_mix", fx.rotary.mix},
    };
}

// A choice parameter saved as a string. code indexes value_ids, which has room for four names;
// shorter lists leave the later slots null.
struct ChoiceKey {
    const char* id;
    std::uint8_t code;
    std::array<const char*, 4> value_ids;
};
// Each value_ids list must follow the record's numeric codes. For example, delay type code 1 must
// save as "pingpong".
std::vector<ChoiceKey> effect_choices(const EffectSettings& fx) {
    return {
        {"fx_dist_shape", fx.distortion.shape, {"soft", "hard", "fold"}},
        {"fx_chorus_shape", fx.chorus.shape, {"sine", "tri"}},
        {"fx_delay_type",
         static_cast<std::uint8_t>(fx.delay.type),
         {"digital", "pingpong", "tape", "bbd"}},
        {"fx_reverb_type", fx.reverb.algorithm, {"room", "hall", "plate"}},
        {"fx_flanger_shape", fx.flanger.shape, {"sine", "tri"}},
        {"fx_filter_mode", static_cast<std::uint8_t>(fx.filter.mode), {"lp", "hp", "bp", "notch"}},
        {"fx_rotary_speed", fx.rotary.speed, {"stop", "slow", "fast"}},
    };
}

// Checks every parameter a record sets against the saved "params" map. Each value sits under the
// key of its kind: i32 for drawbars, counts and rack slots, bool for switches, f32 for floats,
// string for choices.
void expect_saved_record(const json& p, const PresetRecord& r) {
    for (int n = 1; n <= 9; ++n) {
        // The drawbar ids count from 1, while the record arrays count from 0.
        EXPECT_EQ(p.at("pos_" + std::to_string(n)).at("i32"), r.upper[n - 1]) << n;
        EXPECT_EQ(p.at("lower_" + std::to_string(n)).at("i32"), r.lower[n - 1]) << n;
    }
    EXPECT_EQ(p.at("pedal_1").at("i32"), r.pedal[0]);
    EXPECT_EQ(p.at("pedal_2").at("i32"), r.pedal[1]);
    EXPECT_EQ(p.at("perc_on").at("bool"), r.perc_on);
    EXPECT_EQ(p.at("perc_third").at("bool"), r.perc_third);
    EXPECT_EQ(p.at("perc_soft").at("bool"), r.perc_soft);
    EXPECT_EQ(p.at("perc_fast").at("bool"), r.perc_fast);
    EXPECT_EQ(p.at("vintage").at("bool"), r.vintage);
    EXPECT_EQ(p.at("keycomp").at("bool"), r.key_comp);
    expect_exact(p, "click", r.click);
    // The gain parameter holds a linear value, so the saved value is the gain the record's level
    // loads, not the level in dB.
    expect_exact(p, "gain", preset_gain(r.gain_db));
    const std::vector<FloatKey> floats = effect_floats(r.effects);
    ASSERT_EQ(floats.size(), 49u);
    for (const FloatKey& key : floats) {
        expect_exact(p, key.id, key.value);
    }
    for (const ChoiceKey& key : effect_choices(r.effects)) {
        // at() throws for a code past the fourth slot instead of reading beyond the array.
        EXPECT_EQ(p.at(key.id).at("string"), key.value_ids.at(key.code)) << key.id;
    }
    EXPECT_EQ(p.at("fx_chorus_voices").at("i32"), r.effects.chorus.voices);
    EXPECT_EQ(p.at("fx_rotary_brake").at("bool"), r.effects.rotary.brake);
    // The bank's sounds have no route to an effect: each is on when mixed in.
    const struct {
        const char* id;
        float mix;
    } switches[] = {
        {"fx_filter_on", r.effects.filter.mix}, {"fx_dist_on", r.effects.distortion.mix},
        {"fx_chorus_on", r.effects.chorus.mix}, {"fx_flanger_on", r.effects.flanger.mix},
        {"fx_delay_on", r.effects.delay.mix},   {"fx_reverb_on", r.effects.reverb.mix},
        {"fx_eq_on", r.effects.eq.mix},         {"fx_rotary_on", r.effects.rotary.mix}};
    for (const auto& s : switches) {
        // An effect whose mix is 0 must be saved switched off, and any positive mix switched on.
        EXPECT_EQ(p.at(s.id).at("bool"), s.mix > 0.0f) << s.id;
    }
    // The rack must come back to this fixed order whatever it held before. The test moves slot 1
    // to kind 8 first to show that the load resets it.
    const int default_order[] = {1, 2, 7, 3, 4, 5, 8, 6};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(p.at("fx_kind_" + std::to_string(k)).at("i32"), default_order[k - 1]) << k;
    }
}

// One hosted instance is reused for every load, so each load must overwrite everything the
// previous sound set.
TEST(PresetLoading, EveryFactoryPresetSavesAndCopiesAsItsRecordAfterTheHostTookTheChanges) {
    HostedOrgan hosted;
    params::OrganParams& params = *hosted.organ->params;
    // Start away from every factory sound's rack: the load puts it back.
    params.fx.order[0].kind.set_value(8);
    // Chorus sync starts away from "off", so the check below shows that each load resets it.
    params.fx.chorus.sync.set_value(3);
    // Downwards through the bank, so every load changes the selector.
    for (int i = FactoryPreset::count - 1; i >= 0; --i) {
        const auto index = static_cast<std::uint8_t>(i);
        SCOPED_TRACE(FactoryPreset::name(index));
        const PresetRecord record = FactoryPreset::record(index);
        // The change list only reaches the editor context here. The flush that follows makes the
        // instance take the changes, and it must come before the state is saved.
        editor::apply_param_changes(hosted.instance.editor_context(),
                                    preset_param_changes(record, params, index));
        // No input or output event lists are passed, so the flush only moves the changes the
        // editor queued.
        hosted.instance.params_flush(nullptr, nullptr);
        const json saved = hosted.saved_params();
        // The preset selector saves the id of the factory sound just loaded.
        EXPECT_EQ(saved.at("preset").at("string"), FactoryPreset::id(index));
        EXPECT_EQ(saved.at("fx_chorus_sync").at("string"), "off");
        expect_saved_record(saved, record);
        // Copied, the sound is the record's text, line for line.
        EXPECT_EQ(write_preset_text(current_preset_record(params)), write_preset_text(record));
    }
}

// The host's preset selector names the sound last loaded; a host setting it
// loads nothing by itself (the editor does the loading, and a restored project
// sets the selector next to the values it saved).
TEST(PresetLoading, AHostSettingThePresetSelectorMovesNothingElse) {
    HostedOrgan hosted;
    json before = hosted.saved_params();
    // Zero-initialised, so every field the lines below don't set is 0.
    clap::abi::EventParamValue event{};
    // The header gives the event size, time 0, the core event space, the param-value type and no
    // flags.
    event.header = {sizeof(event), 0, clap::abi::kCoreEventSpace, clap::abi::kEventParamValue, 0};
    event.param_id = platform::host::host_number("preset");
    // In CLAP, -1 in note_id, port_index, channel and key means any note, port, channel and key.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = 5.0; // stepped: the index
    // A one-event list: its size is always 1, and get returns the single event's header for any
    // index.
    const clap::abi::InputEvents in{
        &event, [](const clap::abi::InputEvents*) { return std::uint32_t{1}; },
        [](const clap::abi::InputEvents* list, std::uint32_t) {
            return &static_cast<const clap::abi::EventParamValue*>(list->ctx)->header;
        }};
    // Only input events are passed; the host takes no output events from this flush.
    hosted.instance.params_flush(&in, nullptr);
    json after = hosted.saved_params();
    // A stepped value of 5 selects the factory sound at index 5.
    EXPECT_EQ(after.at("preset").at("string"), FactoryPreset::id(5));
    // With the selector dropped from both maps, every other saved value must be unchanged.
    before.erase("preset");
    after.erase("preset");
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace tavlin::presets
