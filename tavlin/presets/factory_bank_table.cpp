#include "tavlin/presets/factory_bank_table.hpp"

namespace tavlin::presets {

namespace {

using kelvar_dsp::presets::EffectSettings;
using kelvar_dsp::presets::PresetRecord;

// Codes of the small effect settings.
namespace rotary {
constexpr std::uint8_t stop = 0;
constexpr std::uint8_t slow = 1;
constexpr std::uint8_t fast = 2;
} // namespace rotary
namespace filter {
constexpr std::uint8_t lowpass = 0;
constexpr std::uint8_t highpass = 1;
constexpr std::uint8_t bandpass = 2;
} // namespace filter
namespace delay {
constexpr std::uint8_t digital = 0;
constexpr std::uint8_t ping_pong = 1;
constexpr std::uint8_t tape = 2;
constexpr std::uint8_t bbd = 3;
} // namespace delay
namespace dist {
constexpr std::uint8_t soft = 0;
constexpr std::uint8_t hard = 1;
constexpr std::uint8_t fold = 2;
} // namespace dist
namespace reverb {
constexpr std::uint8_t room = 0;
constexpr std::uint8_t hall = 1;
constexpr std::uint8_t plate = 2;
} // namespace reverb
namespace lfo {
constexpr std::uint8_t sine = 0;
constexpr std::uint8_t triangle = 1;
} // namespace lfo

constexpr PresetRecord init_record() {
    EffectSettings fx{
        .dist_drive = 1.0f,
        .dist_tone = 0.5f,
        .dist_mix = 0.0f,
        .dist_bias = 0.0f,
        .dist_low_cut = 20.0f,
        .dist_presence = 0.0f,
        .dist_xover = 150.0f,
        .dist_keep = 0.0f,
        .chorus_rate = 0.6f,
        .chorus_depth = 4.0f,
        .chorus_delay = 12.0f,
        .chorus_mix = 0.0f,
        .chorus_spread = 1.0f,
        .chorus_phase = 90.0f,
        .chorus_tone = 20000.0f,
        .chorus_drift = 0.0f,
        .delay_time = 0.3f,
        .delay_feedback = 0.35f,
        .delay_mix = 0.0f,
        .delay_low_cut = 20.0f,
        .delay_high_cut = 20000.0f,
        .reverb_size = 0.6f,
        .reverb_damp = 0.5f,
        .reverb_width = 0.8f,
        .reverb_mix = 0.1f,
        .flanger_rate = 0.25f,
        .flanger_depth = 2.0f,
        .flanger_delay = 3.0f,
        .flanger_feedback = 0.5f,
        .flanger_mix = 0.0f,
        .flanger_phase = 180.0f,
        .flanger_damp = 20000.0f,
        .fxfilter_cutoff = 2000.0f,
        .fxfilter_res = 0.2f,
        .fxfilter_mix = 0.0f,
        .eq_low_cut = 20.0f,
        .eq_low_freq = 120.0f,
        .eq_low_gain = 0.0f,
        .eq_mid_freq = 1000.0f,
        .eq_mid_gain = 0.0f,
        .eq_mid_q = 1.0f,
        .eq_high_freq = 6000.0f,
        .eq_high_gain = 0.0f,
        .eq_high_cut = 20000.0f,
        .eq_mix = 0.0f,
        .rotary_distance = 0.6f,
        .rotary_spread = 120.0f,
        .rotary_balance = 0.0f,
        .rotary_mix = 1.0f,
        .rotary_speed = rotary::slow,
        .rotary_brake = false,
        .chorus_voices = 2,
        .fxfilter_mode = filter::lowpass,
        .delay_type = delay::digital,
        .dist_shape = dist::soft,
        .reverb_type = reverb::room,
        .chorus_shape = lfo::sine,
        .flanger_shape = lfo::sine,
    };
    return PresetRecord{
        .perc_on = false,
        .perc_third = true,
        .perc_soft = false,
        .perc_fast = true,
        .effects = fx,
        .click = 0.5f,
        .gain_db = 0.0f,
        .pedal = {8, 0},
        .vintage = true,
        .key_comp = true,
        .upper = {8, 8, 8, 0, 0, 0, 0, 0, 0},
        .lower = {8, 3, 8, 0, 0, 0, 0, 0, 0},
    };
}

struct Percussion {
    bool on;
    bool third;
    bool soft;
    bool fast;
};

constexpr Percussion third_fast{.on = false, .third = true, .soft = false, .fast = true};
constexpr Percussion on_third_fast{.on = true, .third = true, .soft = false, .fast = true};
constexpr Percussion on_fast{.on = true, .third = false, .soft = false, .fast = true};
constexpr Percussion on_soft{.on = true, .third = false, .soft = true, .fast = false};

// A preset's organ section over Init's effect settings; each preset then sets
// the effect values it changes. Vintage and key compression are on throughout
// the bank.
constexpr PresetRecord organ(std::string_view upper, std::string_view lower, std::uint8_t pedal_16,
                             std::uint8_t pedal_8, Percussion percussion, float click,
                             float gain_db) {
    PresetRecord r = init_record();
    r.perc_on = percussion.on;
    r.perc_third = percussion.third;
    r.perc_soft = percussion.soft;
    r.perc_fast = percussion.fast;
    r.click = click;
    r.gain_db = gain_db;
    r.pedal = {pedal_16, pedal_8};
    r.vintage = true;
    r.key_comp = true;
    r.upper = parse_registration(upper);
    r.lower = parse_registration(lower);
    return r;
}

// The factory bank in bank order: id, display name, category and sound. Each
// row names its organ section and the effect settings that differ from Init's.
constexpr std::array<FactoryBankEntry, FactoryPreset::count> bank{{
    {"init", "Init", PresetCategory::Init, init_record()},
    {"full", "Full Organ", PresetCategory::Keys,
     [] {
         auto r = organ("888888888", "888000000", 8, 6, third_fast, 0.5f, -7.2f);
         r.effects.reverb_mix = 0.15f;
         return r;
     }()},
    {"jazz", "Jazz", PresetCategory::Keys,
     [] {
         auto r = organ("838000000", "008800000", 8, 0, on_third_fast, 0.35f, -4.6f);
         r.effects.reverb_mix = 0.12f;
         return r;
     }()},
    {"blues", "Blues", PresetCategory::Keys,
     [] {
         auto r = organ("888400000", "808000000", 8, 0, third_fast, 0.6f, -2.3f);
         r.effects.dist_drive = 4.0f;
         r.effects.dist_tone = 0.45f;
         r.effects.dist_mix = 0.35f;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"gospel", "Gospel", PresetCategory::Keys,
     [] {
         auto r = organ("888800000", "808400000", 8, 0, on_soft, 0.5f, -3.5f);
         r.effects.reverb_mix = 0.2f;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"rock", "Rock", PresetCategory::Keys,
     [] {
         auto r = organ("888888000", "888000000", 8, 4, third_fast, 0.7f, -3.2f);
         r.effects.dist_drive = 8.0f;
         r.effects.dist_tone = 0.6f;
         r.effects.dist_mix = 0.6f;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"ballad", "Ballad", PresetCategory::Keys,
     [] {
         auto r = organ("008800000", "006300000", 8, 0, third_fast, 0.25f, 5.0f);
         r.effects.reverb_mix = 0.25f;
         return r;
     }()},
    {"flutes", "Flutes", PresetCategory::Keys,
     [] {
         auto r = organ("005300000", "004200000", 6, 0, third_fast, 0.2f, 12.0f);
         r.effects.reverb_mix = 0.2f;
         return r;
     }()},
    {"church", "Church", PresetCategory::Keys,
     [] {
         auto r = organ("848000000", "636000000", 8, 5, third_fast, 0.2f, 3.4f);
         r.effects.reverb_mix = 0.45f;
         r.effects.rotary_speed = rotary::stop;
         return r;
     }()},
    {"bright", "Bright Lead", PresetCategory::Lead,
     [] {
         auto r = organ("800000888", "006000000", 8, 0, on_fast, 0.5f, -2.0f);
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"soul_jazz", "Soul Jazz", PresetCategory::Keys,
     organ("888000000", "838000000", 8, 0, on_third_fast, 0.45f, -4.7f)},
    {"bebop", "Bebop", PresetCategory::Keys,
     [] {
         auto r = organ("008000000", "006000000", 8, 0, on_third_fast, 0.4f, -4.8f);
         r.effects.reverb_mix = 0.08f;
         return r;
     }()},
    {"memphis", "Memphis Soul", PresetCategory::Keys,
     organ("886000000", "806000000", 8, 0, third_fast, 0.55f, 0.5f)},
    {"shout", "Shout", PresetCategory::Keys,
     [] {
         auto r = organ("888808008", "808800000", 8, 6, third_fast, 0.6f, -4.0f);
         r.effects.dist_drive = 2.5f;
         r.effects.dist_tone = 0.55f;
         r.effects.dist_mix = 0.3f;
         r.effects.reverb_mix = 0.18f;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"ballpark", "Ballpark", PresetCategory::Keys,
     [] {
         auto r = organ("808808008", "606606000", 8, 0, third_fast, 0.3f, -0.9f);
         r.effects.reverb_size = 0.85f;
         r.effects.reverb_mix = 0.35f;
         r.effects.reverb_type = reverb::hall;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"chapel_pop", "Chapel Pop", PresetCategory::Keys,
     [] {
         auto r = organ("688600000", "006600000", 8, 0, third_fast, 0.25f, 1.4f);
         r.effects.reverb_mix = 0.3f;
         r.effects.reverb_type = reverb::hall;
         return r;
     }()},
    {"clarinet", "Clarinet", PresetCategory::Keys,
     [] {
         auto r = organ("008080800", "005050000", 8, 0, third_fast, 0.2f, -0.6f);
         r.effects.reverb_mix = 0.15f;
         return r;
     }()},
    {"brass", "Brass", PresetCategory::Brass,
     [] {
         auto r = organ("006876540", "006540000", 8, 0, third_fast, 0.4f, 0.5f);
         r.effects.reverb_mix = 0.15f;
         return r;
     }()},
    {"strings", "Strings", PresetCategory::Strings,
     [] {
         auto r = organ("004566543", "004454000", 8, 0, third_fast, 0.1f, 5.1f);
         r.effects.reverb_mix = 0.3f;
         r.effects.reverb_type = reverb::hall;
         return r;
     }()},
    {"lounge", "Lounge", PresetCategory::Keys,
     [] {
         auto r = organ("808000000", "006000000", 8, 0, on_soft, 0.3f, 1.2f);
         r.effects.reverb_mix = 0.2f;
         return r;
     }()},
    {"funk", "Funk Comp", PresetCategory::Keys,
     [] {
         auto r = organ("888000008", "008000000", 8, 0, on_fast, 0.7f, -1.5f);
         r.effects.reverb_mix = 0.06f;
         r.effects.rotary_speed = rotary::stop;
         return r;
     }()},
    {"organ_bass", "Organ Bass", PresetCategory::Bass,
     [] {
         auto r = organ("860000000", "000000000", 8, 4, on_fast, 0.65f, -0.8f);
         r.effects.reverb_mix = 0.0f;
         r.effects.rotary_speed = rotary::stop;
         return r;
     }()},
    {"ska", "Ska", PresetCategory::Keys,
     [] {
         auto r = organ("008800000", "006600000", 8, 0, on_fast, 0.6f, -0.7f);
         r.effects.reverb_mix = 0.12f;
         return r;
     }()},
    {"prog", "Prog Rock", PresetCategory::Keys,
     [] {
         auto r = organ("888600000", "888000000", 8, 6, third_fast, 0.7f, -2.1f);
         r.effects.dist_drive = 6.0f;
         r.effects.dist_tone = 0.55f;
         r.effects.dist_mix = 0.55f;
         r.effects.dist_presence = 2.0f;
         r.effects.reverb_mix = 0.15f;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"hymn", "Hymn", PresetCategory::Keys,
     [] {
         auto r = organ("668644220", "646400000", 8, 6, third_fast, 0.15f, 4.5f);
         r.effects.reverb_size = 0.8f;
         r.effects.reverb_mix = 0.4f;
         r.effects.reverb_type = reverb::hall;
         return r;
     }()},
    {"jet", "Jet Organ", PresetCategory::FX,
     [] {
         auto r = organ("888808008", "808000000", 8, 0, third_fast, 0.5f, -2.9f);
         r.effects.reverb_mix = 0.15f;
         r.effects.flanger_rate = 0.12f;
         r.effects.flanger_depth = 3.5f;
         r.effects.flanger_delay = 2.0f;
         r.effects.flanger_feedback = -0.8f;
         r.effects.flanger_mix = 0.6f;
         return r;
     }()},
    {"psych", "Psych Swirl", PresetCategory::Keys,
     [] {
         auto r = organ("888600000", "806000000", 8, 0, third_fast, 0.6f, -0.4f);
         r.effects.dist_drive = 3.0f;
         r.effects.dist_mix = 0.3f;
         r.effects.reverb_mix = 0.25f;
         r.effects.reverb_type = reverb::plate;
         r.effects.flanger_rate = 0.3f;
         r.effects.flanger_depth = 2.5f;
         r.effects.flanger_feedback = 0.6f;
         r.effects.flanger_mix = 0.45f;
         r.effects.flanger_shape = lfo::triangle;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"tape_gospel", "Tape Echo Gospel", PresetCategory::Keys,
     [] {
         auto r = organ("888800000", "808400000", 8, 0, on_soft, 0.5f, -0.5f);
         r.effects.delay_time = 0.38f;
         r.effects.delay_feedback = 0.4f;
         r.effects.delay_mix = 0.25f;
         r.effects.delay_type = delay::tape;
         r.effects.delay_high_cut = 4000.0f;
         r.effects.reverb_mix = 0.15f;
         return r;
     }()},
    {"dub", "Dub Skank", PresetCategory::Pluck,
     [] {
         auto r = organ("008800000", "006600000", 8, 0, on_third_fast, 0.6f, 0.5f);
         r.effects.delay_time = 0.375f;
         r.effects.delay_feedback = 0.55f;
         r.effects.delay_mix = 0.35f;
         r.effects.delay_type = delay::ping_pong;
         r.effects.delay_low_cut = 300.0f;
         r.effects.delay_high_cut = 3500.0f;
         r.effects.reverb_mix = 0.25f;
         r.effects.reverb_type = reverb::hall;
         r.effects.rotary_speed = rotary::stop;
         return r;
     }()},
    {"cathedral", "Cathedral Drone", PresetCategory::Drone,
     [] {
         auto r = organ("808000808", "808000000", 8, 8, third_fast, 0.0f, 2.7f);
         r.effects.chorus_rate = 0.1f;
         r.effects.chorus_depth = 3.0f;
         r.effects.chorus_mix = 0.35f;
         r.effects.chorus_drift = 0.5f;
         r.effects.reverb_size = 0.95f;
         r.effects.reverb_damp = 0.3f;
         r.effects.reverb_width = 1.0f;
         r.effects.reverb_mix = 0.55f;
         r.effects.reverb_type = reverb::hall;
         r.effects.rotary_speed = rotary::stop;
         return r;
     }()},
    {"frozen", "Frozen Hall", PresetCategory::Pad,
     [] {
         auto r = organ("006876540", "004540000", 8, 0, third_fast, 0.0f, 8.1f);
         r.effects.chorus_depth = 5.0f;
         r.effects.chorus_mix = 0.45f;
         r.effects.chorus_voices = 3;
         r.effects.chorus_drift = 0.4f;
         r.effects.reverb_size = 1.0f;
         r.effects.reverb_damp = 0.25f;
         r.effects.reverb_width = 1.0f;
         r.effects.reverb_mix = 0.6f;
         r.effects.reverb_type = reverb::hall;
         return r;
     }()},
    {"fuzz", "Fuzz Lead", PresetCategory::Lead,
     [] {
         auto r = organ("888888000", "888000000", 8, 0, third_fast, 0.75f, -4.5f);
         r.effects.dist_drive = 14.0f;
         r.effects.dist_tone = 0.55f;
         r.effects.dist_mix = 0.8f;
         r.effects.dist_shape = dist::hard;
         r.effects.dist_presence = 4.0f;
         r.effects.dist_keep = 0.3f;
         r.effects.reverb_mix = 0.15f;
         r.effects.reverb_type = reverb::plate;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"fold", "Fold Grit", PresetCategory::FX,
     [] {
         auto r = organ("800000888", "006000000", 8, 0, on_fast, 0.5f, -0.8f);
         r.effects.dist_drive = 6.0f;
         r.effects.dist_tone = 0.4f;
         r.effects.dist_mix = 0.5f;
         r.effects.dist_shape = dist::fold;
         r.effects.dist_bias = 0.2f;
         r.effects.reverb_mix = 0.12f;
         return r;
     }()},
    {"radio", "AM Radio", PresetCategory::FX,
     [] {
         auto r = organ("888600000", "808000000", 8, 0, third_fast, 0.5f, 2.1f);
         r.effects.dist_drive = 3.0f;
         r.effects.dist_mix = 0.4f;
         r.effects.dist_bias = 0.3f;
         r.effects.reverb_mix = 0.0f;
         r.effects.fxfilter_mode = filter::bandpass;
         r.effects.fxfilter_cutoff = 1200.0f;
         r.effects.fxfilter_res = 0.4f;
         r.effects.fxfilter_mix = 1.0f;
         r.effects.eq_low_cut = 400.0f;
         r.effects.eq_high_cut = 3500.0f;
         r.effects.eq_mix = 1.0f;
         return r;
     }()},
    {"reso_lead", "Resonant Lead", PresetCategory::Lead,
     [] {
         auto r = organ("800000888", "006000000", 8, 0, on_third_fast, 0.5f, -6.8f);
         r.effects.dist_drive = 3.0f;
         r.effects.dist_mix = 0.35f;
         r.effects.reverb_mix = 0.12f;
         r.effects.fxfilter_cutoff = 1800.0f;
         r.effects.fxfilter_res = 0.75f;
         r.effects.fxfilter_mix = 1.0f;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"underwater", "Underwater", PresetCategory::FX,
     [] {
         auto r = organ("888000000", "808000000", 8, 0, third_fast, 0.2f, 7.1f);
         r.effects.chorus_rate = 0.3f;
         r.effects.chorus_depth = 10.0f;
         r.effects.chorus_delay = 15.0f;
         r.effects.chorus_mix = 0.6f;
         r.effects.reverb_damp = 0.7f;
         r.effects.reverb_mix = 0.35f;
         r.effects.reverb_type = reverb::hall;
         r.effects.fxfilter_cutoff = 500.0f;
         r.effects.fxfilter_res = 0.6f;
         r.effects.fxfilter_mix = 1.0f;
         return r;
     }()},
    {"bubble", "Bubble Echo", PresetCategory::Bell,
     [] {
         auto r = organ("000000880", "006000000", 8, 0, on_third_fast, 0.3f, 0.6f);
         r.effects.delay_time = 0.25f;
         r.effects.delay_feedback = 0.5f;
         r.effects.delay_mix = 0.35f;
         r.effects.delay_type = delay::ping_pong;
         r.effects.reverb_mix = 0.3f;
         r.effects.reverb_type = reverb::plate;
         return r;
     }()},
    {"glass", "Glass Bells", PresetCategory::Bell,
     [] {
         auto r = organ("000008008", "004000000", 8, 0, on_third_fast, 0.1f, 0.7f);
         r.effects.chorus_depth = 2.0f;
         r.effects.chorus_mix = 0.4f;
         r.effects.chorus_voices = 4;
         r.effects.reverb_size = 0.75f;
         r.effects.reverb_mix = 0.4f;
         r.effects.reverb_type = reverb::plate;
         return r;
     }()},
    {"ensemble", "Ensemble Strings", PresetCategory::Strings,
     [] {
         auto r = organ("004566543", "004454000", 8, 0, third_fast, 0.0f, 10.4f);
         r.effects.chorus_rate = 0.7f;
         r.effects.chorus_depth = 6.0f;
         r.effects.chorus_mix = 0.55f;
         r.effects.chorus_voices = 4;
         r.effects.chorus_tone = 6000.0f;
         r.effects.chorus_drift = 0.3f;
         r.effects.reverb_mix = 0.35f;
         r.effects.reverb_type = reverb::hall;
         r.effects.rotary_mix = 0.5f;
         return r;
     }()},
    {"chorus_combo", "Chorus Combo", PresetCategory::Keys,
     [] {
         auto r = organ("008808000", "006600000", 8, 0, third_fast, 0.35f, 3.2f);
         r.effects.chorus_rate = 0.5f;
         r.effects.chorus_mix = 0.5f;
         r.effects.reverb_mix = 0.15f;
         r.effects.rotary_speed = rotary::stop;
         r.effects.rotary_balance = 0.5f;
         return r;
     }()},
    {"shoegaze", "Shoegaze Wall", PresetCategory::Pad,
     [] {
         auto r = organ("888888888", "888000000", 8, 6, third_fast, 0.3f, 2.9f);
         r.effects.dist_drive = 5.0f;
         r.effects.dist_tone = 0.4f;
         r.effects.dist_mix = 0.5f;
         r.effects.delay_time = 0.45f;
         r.effects.delay_feedback = 0.45f;
         r.effects.delay_mix = 0.3f;
         r.effects.delay_type = delay::tape;
         r.effects.delay_high_cut = 5000.0f;
         r.effects.reverb_size = 0.95f;
         r.effects.reverb_mix = 0.5f;
         r.effects.reverb_type = reverb::hall;
         r.effects.flanger_rate = 0.08f;
         r.effects.flanger_feedback = 0.4f;
         r.effects.flanger_mix = 0.35f;
         return r;
     }()},
    {"close_mic", "Close Mic", PresetCategory::Keys,
     [] {
         auto r = organ("888600000", "808000000", 8, 0, third_fast, 0.6f, -5.1f);
         r.effects.reverb_mix = 0.08f;
         r.effects.rotary_speed = rotary::fast;
         r.effects.rotary_distance = 0.4f;
         r.effects.rotary_spread = 180.0f;
         r.effects.rotary_balance = 0.3f;
         return r;
     }()},
    {"far_room", "Far Room", PresetCategory::Keys,
     [] {
         auto r = organ("888400000", "806000000", 8, 0, third_fast, 0.5f, 0.5f);
         r.effects.reverb_size = 0.7f;
         r.effects.reverb_mix = 0.3f;
         r.effects.rotary_distance = 2.0f;
         r.effects.rotary_spread = 60.0f;
         return r;
     }()},
    {"driven_bass", "Driven Bass", PresetCategory::Bass,
     [] {
         auto r = organ("880000000", "000000000", 8, 6, on_fast, 0.7f, -3.8f);
         r.effects.dist_drive = 7.0f;
         r.effects.dist_mix = 0.7f;
         r.effects.dist_keep = 0.8f;
         r.effects.reverb_mix = 0.0f;
         r.effects.eq_low_gain = 3.0f;
         r.effects.eq_mix = 1.0f;
         r.effects.rotary_speed = rotary::stop;
         return r;
     }()},
    {"synth_bass", "Synth Bass", PresetCategory::Bass,
     [] {
         auto r = organ("808000000", "000000000", 8, 4, on_third_fast, 0.5f, -6.9f);
         r.effects.dist_drive = 3.0f;
         r.effects.dist_mix = 0.4f;
         r.effects.reverb_mix = 0.0f;
         r.effects.fxfilter_cutoff = 700.0f;
         r.effects.fxfilter_res = 0.55f;
         r.effects.fxfilter_mix = 1.0f;
         r.effects.rotary_speed = rotary::stop;
         return r;
     }()},
    {"cassette", "Lo-fi Cassette", PresetCategory::Keys,
     [] {
         auto r = organ("888400000", "806000000", 8, 0, third_fast, 0.5f, -0.5f);
         r.effects.dist_drive = 2.0f;
         r.effects.dist_mix = 0.3f;
         r.effects.dist_bias = 0.3f;
         r.effects.chorus_rate = 0.4f;
         r.effects.chorus_depth = 1.0f;
         r.effects.chorus_mix = 1.0f;
         r.effects.chorus_voices = 1;
         r.effects.chorus_drift = 0.8f;
         r.effects.reverb_mix = 0.12f;
         r.effects.eq_low_cut = 120.0f;
         r.effects.eq_high_cut = 6000.0f;
         r.effects.eq_mix = 1.0f;
         return r;
     }()},
    {"pingpong", "Ping-Pong Lead", PresetCategory::Lead,
     [] {
         auto r = organ("800000888", "006000000", 8, 0, on_fast, 0.5f, 1.7f);
         r.effects.delay_feedback = 0.45f;
         r.effects.delay_mix = 0.3f;
         r.effects.delay_type = delay::ping_pong;
         r.effects.reverb_mix = 0.15f;
         r.effects.reverb_type = reverb::plate;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"bbd_ballad", "BBD Ballad", PresetCategory::Keys,
     [] {
         auto r = organ("008800000", "006300000", 8, 0, third_fast, 0.25f, 7.1f);
         r.effects.delay_time = 0.45f;
         r.effects.delay_mix = 0.25f;
         r.effects.delay_type = delay::bbd;
         r.effects.reverb_mix = 0.3f;
         r.effects.reverb_type = reverb::hall;
         return r;
     }()},
    {"ghost_rink", "Ghost Rink", PresetCategory::Keys,
     [] {
         auto r = organ("808808008", "606606000", 8, 0, third_fast, 0.2f, 4.2f);
         r.effects.chorus_mix = 0.4f;
         r.effects.chorus_voices = 3;
         r.effects.reverb_size = 0.9f;
         r.effects.reverb_mix = 0.5f;
         r.effects.reverb_type = reverb::hall;
         r.effects.flanger_rate = 0.15f;
         r.effects.flanger_feedback = -0.5f;
         r.effects.flanger_mix = 0.3f;
         r.effects.flanger_shape = lfo::triangle;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"plate_gospel", "Plate Gospel", PresetCategory::Keys,
     [] {
         auto r = organ("888800000", "808400000", 8, 0, on_soft, 0.5f, -2.2f);
         r.effects.reverb_size = 0.7f;
         r.effects.reverb_mix = 0.35f;
         r.effects.reverb_type = reverb::plate;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"smoky", "Smoky Club", PresetCategory::Keys,
     [] {
         auto r = organ("838000000", "008800000", 8, 0, on_third_fast, 0.4f, -2.7f);
         r.effects.dist_drive = 2.5f;
         r.effects.dist_mix = 0.3f;
         r.effects.reverb_size = 0.35f;
         r.effects.reverb_mix = 0.2f;
         r.effects.eq_mid_freq = 800.0f;
         r.effects.eq_mid_gain = -3.0f;
         r.effects.eq_high_cut = 9000.0f;
         r.effects.eq_mix = 1.0f;
         return r;
     }()},
    {"industrial", "Industrial", PresetCategory::FX,
     [] {
         auto r = organ("888888888", "888000000", 8, 0, third_fast, 0.9f, -10.2f);
         r.effects.dist_drive = 20.0f;
         r.effects.dist_mix = 1.0f;
         r.effects.dist_shape = dist::hard;
         r.effects.delay_time = 0.12f;
         r.effects.delay_feedback = 0.6f;
         r.effects.delay_mix = 0.25f;
         r.effects.delay_type = delay::ping_pong;
         r.effects.fxfilter_mode = filter::highpass;
         r.effects.fxfilter_cutoff = 300.0f;
         r.effects.fxfilter_res = 0.5f;
         r.effects.fxfilter_mix = 1.0f;
         r.effects.rotary_speed = rotary::fast;
         return r;
     }()},
    {"silk", "Silk Pad", PresetCategory::Pad,
     [] {
         auto r = organ("007700000", "005500000", 8, 0, third_fast, 0.0f, 12.0f);
         r.effects.chorus_depth = 5.0f;
         r.effects.chorus_mix = 0.5f;
         r.effects.chorus_voices = 3;
         r.effects.chorus_drift = 0.3f;
         r.effects.reverb_size = 0.85f;
         r.effects.reverb_mix = 0.45f;
         r.effects.reverb_type = reverb::hall;
         r.effects.rotary_mix = 0.6f;
         return r;
     }()},
    {"kosmische", "Kosmische Drone", PresetCategory::Drone,
     [] {
         auto r = organ("800808000", "800800000", 8, 0, third_fast, 0.0f, 9.7f);
         r.effects.delay_time = 0.7f;
         r.effects.delay_feedback = 0.75f;
         r.effects.delay_mix = 0.4f;
         r.effects.delay_type = delay::tape;
         r.effects.delay_low_cut = 200.0f;
         r.effects.delay_high_cut = 3000.0f;
         r.effects.reverb_size = 0.95f;
         r.effects.reverb_mix = 0.5f;
         r.effects.reverb_type = reverb::hall;
         r.effects.flanger_rate = 0.05f;
         r.effects.flanger_depth = 4.0f;
         r.effects.flanger_mix = 0.4f;
         return r;
     }()},
    {"vibrato_flute", "Vibrato Flute", PresetCategory::Lead,
     [] {
         auto r = organ("008004000", "004200000", 8, 0, third_fast, 0.15f, 7.8f);
         r.effects.chorus_rate = 5.5f;
         r.effects.chorus_depth = 1.5f;
         r.effects.chorus_delay = 5.0f;
         r.effects.chorus_mix = 1.0f;
         r.effects.chorus_voices = 1;
         r.effects.reverb_mix = 0.2f;
         r.effects.rotary_speed = rotary::stop;
         return r;
     }()},
}};

} // namespace

const std::array<FactoryBankEntry, FactoryPreset::count>& factory_bank_entries() {
    return bank;
}

} // namespace tavlin::presets
