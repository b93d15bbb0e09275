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

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace tavlin::presets {
namespace {

namespace clap = platform::host::clap;
using kelvar_dsp::presets::EffectSettings;
using kelvar_dsp::presets::PresetRecord;
using nlohmann::json;

OrganPlugin* g_last_organ = nullptr;

std::unique_ptr<platform::host::PluginInterface> make_organ() {
    auto organ = std::make_unique<OrganPlugin>();
    g_last_organ = organ.get();
    return organ;
}

const clap::PluginRecipe& recipe() {
    static const clap::PluginRecipe r{{"com.example.organ",
                                       "Organ",
                                       "Maker",
                                       "",
                                       "",
                                       "0.1.0",
                                       "An organ under test",
                                       {"instrument"}},
                                      &make_organ};
    return r;
}

// One instance under a host that offers no extensions.
struct HostedOrgan {
    clap::abi::Host host{
        clap::abi::kVersion, nullptr, "test", "", "", "", nullptr, nullptr, nullptr, nullptr};
    clap::PluginInstance instance{&host, recipe()};
    OrganPlugin* organ = g_last_organ;

    HostedOrgan() { instance.init(); }

    // The "params" map of the state the host saves.
    json saved_params() const {
        std::string bytes;
        const clap::abi::OutputStream stream{
            &bytes, [](const clap::abi::OutputStream* s, const void* data, std::uint64_t size) {
                static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(data), size);
                return static_cast<std::int64_t>(size);
            }};
        EXPECT_TRUE(instance.save_state(&stream));
        // The JSON follows its length, 8 bytes.
        return json::parse(bytes.substr(8)).at("params");
    }
};

// The stored value is the record's own, to the bit.
void expect_exact(const json& params, const char* id, float expected) {
    EXPECT_EQ(params.at(id).at("f32").get<float>(), expected) << id;
}

struct FloatKey {
    const char* id;
    float EffectSettings::*field;
};
using S = EffectSettings;
constexpr FloatKey kEffectFloats[] = {
    {"fx_dist_drive", &S::dist_drive},
    {"fx_dist_tone", &S::dist_tone},
    {"fx_dist_mix", &S::dist_mix},
    {"fx_dist_bias", &S::dist_bias},
    {"fx_dist_lcut", &S::dist_low_cut},
    {"fx_dist_pres", &S::dist_presence},
    {"fx_dist_xover", &S::dist_xover},
    {"fx_dist_keep", &S::dist_keep},
    {"fx_chorus_rate", &S::chorus_rate},
    {"fx_chorus_depth", &S::chorus_depth},
    {"fx_chorus_delay", &S::chorus_delay},
    {"fx_chorus_mix", &S::chorus_mix},
    {"fx_chorus_spread", &S::chorus_spread},
    {"fx_chorus_phase", &S::chorus_phase},
    {"fx_chorus_tone", &S::chorus_tone},
    {"fx_chorus_drift", &S::chorus_drift},
    {"fx_delay_time", &S::delay_time},
    {"fx_delay_fb", &S::delay_feedback},
    {"fx_delay_mix", &S::delay_mix},
    {"fx_delay_lcut", &S::delay_low_cut},
    {"fx_delay_hcut", &S::delay_high_cut},
    {"fx_reverb_size", &S::reverb_size},
    {"fx_reverb_damp", &S::reverb_damp},
    {"fx_reverb_width", &S::reverb_width},
    {"fx_reverb_mix", &S::reverb_mix},
    {"fx_flanger_rate", &S::flanger_rate},
    {"fx_flanger_depth", &S::flanger_depth},
    {"fx_flanger_delay", &S::flanger_delay},
    {"fx_flanger_fb", &S::flanger_feedback},
    {"fx_flanger_mix", &S::flanger_mix},
    {"fx_flanger_phase", &S::flanger_phase},
    {"fx_flanger_damp", &S::flanger_damp},
    {"fx_filter_cutoff", &S::fxfilter_cutoff},
    {"fx_filter_res", &S::fxfilter_res},
    {"fx_filter_mix", &S::fxfilter_mix},
    {"fx_eq_lcut", &S::eq_low_cut},
    {"fx_eq_lfreq", &S::eq_low_freq},
    {"fx_eq_lgain", &S::eq_low_gain},
    {"fx_eq_mfreq", &S::eq_mid_freq},
    {"fx_eq_mgain", &S::eq_mid_gain},
    {"fx_eq_mq", &S::eq_mid_q},
    {"fx_eq_hfreq", &S::eq_high_freq},
    {"fx_eq_hgain", &S::eq_high_gain},
    {"fx_eq_hcut", &S::eq_high_cut},
    {"fx_eq_mix", &S::eq_mix},
    {"fx_rotary_dist", &S::rotary_distance},
    {"fx_rotary_spread", &S::rotary_spread},
    {"fx_rotary_bal", &S::rotary_balance},
    {"fx_rotary_mix", &S::rotary_mix},
};
static_assert(std::size(kEffectFloats) == 49);

struct ChoiceKey {
    const char* id;
    std::uint8_t EffectSettings::*field;
    std::array<const char*, 4> value_ids;
};
constexpr ChoiceKey kEffectChoices[] = {
    {"fx_dist_shape", &S::dist_shape, {"soft", "hard", "fold"}},
    {"fx_chorus_shape", &S::chorus_shape, {"sine", "tri"}},
    {"fx_delay_type", &S::delay_type, {"digital", "pingpong", "tape", "bbd"}},
    {"fx_reverb_type", &S::reverb_type, {"room", "hall", "plate"}},
    {"fx_flanger_shape", &S::flanger_shape, {"sine", "tri"}},
    {"fx_filter_mode", &S::fxfilter_mode, {"lp", "hp", "bp", "notch"}},
    {"fx_rotary_speed", &S::rotary_speed, {"stop", "slow", "fast"}},
};

void expect_saved_record(const json& p, const PresetRecord& r) {
    for (int n = 1; n <= 9; ++n) {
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
    expect_exact(p, "gain", preset_gain(r.gain_db));
    for (const FloatKey& key : kEffectFloats) {
        expect_exact(p, key.id, r.effects.*key.field);
    }
    for (const ChoiceKey& key : kEffectChoices) {
        EXPECT_EQ(p.at(key.id).at("string"), key.value_ids.at(r.effects.*key.field)) << key.id;
    }
    EXPECT_EQ(p.at("fx_chorus_voices").at("i32"), r.effects.chorus_voices);
    EXPECT_EQ(p.at("fx_rotary_brake").at("bool"), r.effects.rotary_brake);
    // The bank's sounds have no route to an effect: each is on when mixed in.
    const struct {
        const char* id;
        float mix;
    } switches[] = {
        {"fx_filter_on", r.effects.fxfilter_mix}, {"fx_dist_on", r.effects.dist_mix},
        {"fx_chorus_on", r.effects.chorus_mix},   {"fx_flanger_on", r.effects.flanger_mix},
        {"fx_delay_on", r.effects.delay_mix},     {"fx_reverb_on", r.effects.reverb_mix},
        {"fx_eq_on", r.effects.eq_mix},           {"fx_rotary_on", r.effects.rotary_mix}};
    for (const auto& s : switches) {
        EXPECT_EQ(p.at(s.id).at("bool"), s.mix > 0.0f) << s.id;
    }
    const int default_order[] = {1, 2, 7, 3, 4, 5, 8, 6};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(p.at("fx_kind_" + std::to_string(k)).at("i32"), default_order[k - 1]) << k;
    }
}

TEST(PresetLoading, EveryFactoryPresetSavesAndCopiesAsItsRecordAfterTheHostTookTheChanges) {
    HostedOrgan hosted;
    params::OrganParams& params = *hosted.organ->params;
    // Start away from every factory sound's rack: the load puts it back.
    params.fx.order[0].kind.set_value(8);
    params.fx.chorus.sync.set_value(3);
    // Downwards through the bank, so every load changes the selector.
    for (int i = FactoryPreset::count - 1; i >= 0; --i) {
        const auto index = static_cast<std::uint8_t>(i);
        SCOPED_TRACE(FactoryPreset::name(index));
        const PresetRecord record = FactoryPreset::record(index);
        editor::apply_param_changes(hosted.instance.editor_context(),
                                    preset_param_changes(record, params, index));
        hosted.instance.params_flush(nullptr, nullptr);
        const json saved = hosted.saved_params();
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
    clap::abi::EventParamValue event{};
    event.header = {sizeof(event), 0, clap::abi::kCoreEventSpace, clap::abi::kEventParamValue, 0};
    event.param_id = platform::host::host_number("preset");
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = 5.0; // stepped: the index
    const clap::abi::InputEvents in{
        &event, [](const clap::abi::InputEvents*) { return std::uint32_t{1}; },
        [](const clap::abi::InputEvents* list, std::uint32_t) {
            return &static_cast<const clap::abi::EventParamValue*>(list->ctx)->header;
        }};
    hosted.instance.params_flush(&in, nullptr);
    json after = hosted.saved_params();
    EXPECT_EQ(after.at("preset").at("string"), FactoryPreset::id(5));
    before.erase("preset");
    after.erase("preset");
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace tavlin::presets
