/*
 * Defines the 55 factory presets as one constant table of id, display name, category and
 * PresetRecord. Every record starts from init_record(). organ() overwrites the organ section from
 * registration strings and a Percussion pattern, and each row then changes only the effect fields
 * it needs. factory_bank_entries() exposes the table to the FactoryPreset lookups. Row order is
 * bank order, so row 0 must stay "init", and inserting a row shifts the index of every row after
 * it.
 */
#include "tavlin/presets/factory_bank_table.hpp"

namespace tavlin::presets {

namespace {

using kelvar_dsp::effects::DelayType;
using kelvar_dsp::effects::filter::FilterMode;
using kelvar_dsp::presets::PresetRecord;

// Codes of the small effect settings that presets move away from Init's.
namespace rotary {
// These named constants replace bare numbers at the preset rows that set rotary speed, distortion
// shape, reverb algorithm or flanger LFO shape.
constexpr std::uint8_t stop = 0;
constexpr std::uint8_t fast = 2;
} // namespace rotary
namespace dist {
constexpr std::uint8_t hard = 1;
constexpr std::uint8_t fold = 2;
} // namespace dist
namespace reverb {
constexpr std::uint8_t hall = 1;
constexpr std::uint8_t plate = 2;
} // namespace reverb
namespace lfo {
constexpr std::uint8_t triangle = 1;
} // namespace lfo

// Init's effect settings are the effect records' own defaults.
constexpr PresetRecord init_record() {
    // C++20 designated initializers must follow PresetRecord's member declaration order, so a new
    // field goes in its declared position. Here .pedal = {8, 0} fills the 16' then the 8' pedal
    // level, matching organ()'s argument order.
    return PresetRecord{
        .perc_on = false,
        .perc_third = true,
        .perc_soft = false,
        .perc_fast = true,
        .effects = {},
        .click = 0.5f,
        .gain_db = 0.0f,
        .pedal = {8, 0},
        .vintage = true,
        .key_comp = true,
        .upper = {8, 8, 8, 0, 0, 0, 0, 0, 0},
        .lower = {8, 3, 8, 0, 0, 0, 0, 0, 0},
    };
}

// These four flags travel together into the record's perc_* fields, so each row can name one
// pattern instead of four booleans.
struct Percussion {
    bool on;
    bool third;
    bool soft;
    bool fast;
};

// third_fast equals Init's own percussion settings (off, third, not soft, fast), so rows that use
// it keep Init's percussion unchanged.
constexpr Percussion third_fast{.on = false, .third = true, .soft = false, .fast = true};
constexpr Percussion on_third_fast{.on = true, .third = true, .soft = false, .fast = true};
constexpr Percussion on_fast{.on = true, .third = false, .soft = false, .fast = true};
// on_soft is the only pattern with soft on and fast off.
constexpr Percussion on_soft{.on = true, .third = false, .soft = true, .fast = false};

// A preset's organ section over Init's effect settings; each preset then sets
// the effect values it changes. Vintage and key compression are on throughout
// the bank.
constexpr PresetRecord organ(std::string_view upper, std::string_view lower, std::uint8_t pedal_16,
                             std::uint8_t pedal_8, Percussion percussion, float click,
                             float gain_db) {
    // Starting from Init leaves every effect field at its default. Each row's lambda then changes
    // only what differs.
    PresetRecord r = init_record();
    r.perc_on = percussion.on;
    r.perc_third = percussion.third;
    r.perc_soft = percussion.soft;
    r.perc_fast = percussion.fast;
    r.click = click;
    r.gain_db = gain_db;
    // The first pedal argument fills the first element of the record's pedal pair, the same order
    // init_record uses.
    r.pedal = {pedal_16, pedal_8};
    // Both flags are set unconditionally, so every row keeps them on even if Init's values change.
    r.vintage = true;
    r.key_comp = true;
    // Each string becomes nine levels. For example, "838000000" gives {8, 3, 8, 0, 0, 0, 0, 0, 0},
    // and a shorter string pads with zeros.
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
         // Rows that change effects use an immediately invoked lambda, so a copy can be modified
         // inside the constant expression. Rows without effect changes, such as soul_jazz and
         // memphis, pass organ()'s result directly. This row sets all nine upper bars to 8 and the
         // pedal to 8 and 6.
         auto r = organ("888888888", "888000000", 8, 6, third_fast, 0.5f, -7.2f);
         r.effects.reverb.mix = 0.15f;
         return r;
     }()},
    {"jazz", "Jazz", PresetCategory::Keys,
     [] {
         // on_third_fast turns percussion on and keeps the third and fast settings, unlike Init.
         auto r = organ("838000000", "008800000", 8, 0, on_third_fast, 0.35f, -4.6f);
         r.effects.reverb.mix = 0.12f;
         return r;
     }()},
    {"blues", "Blues", PresetCategory::Keys,
     [] {
         // The row leaves reverb at Init's mix and changes only distortion and rotary speed.
         auto r = organ("888400000", "808000000", 8, 0, third_fast, 0.6f, -2.3f);
         r.effects.distortion.drive = 4.0f;
         r.effects.distortion.tone = 0.45f;
         r.effects.distortion.mix = 0.35f;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"gospel", "Gospel", PresetCategory::Keys,
     [] {
         // on_soft turns soft on and fast off. tape_gospel and plate_gospel later reuse this exact
         // organ section and change only the gain and effects.
         auto r = organ("888800000", "808400000", 8, 0, on_soft, 0.5f, -3.5f);
         r.effects.reverb.mix = 0.2f;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"rock", "Rock", PresetCategory::Keys,
     [] {
         auto r = organ("888888000", "888000000", 8, 4, third_fast, 0.7f, -3.2f);
         r.effects.distortion.drive = 8.0f;
         r.effects.distortion.tone = 0.6f;
         r.effects.distortion.mix = 0.6f;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"ballad", "Ballad", PresetCategory::Keys,
     [] {
         // The upper string gives levels {0, 0, 8, 8, 0, 0, 0, 0, 0}. bbd_ballad reuses the same
         // registrations.
         auto r = organ("008800000", "006300000", 8, 0, third_fast, 0.25f, 5.0f);
         r.effects.reverb.mix = 0.25f;
         return r;
     }()},
    {"flutes", "Flutes", PresetCategory::Keys,
     [] {
         auto r = organ("005300000", "004200000", 6, 0, third_fast, 0.2f, 12.0f);
         r.effects.reverb.mix = 0.2f;
         return r;
     }()},
    {"church", "Church", PresetCategory::Keys,
     [] {
         // The row sets rotary speed to the stop code. The church and funk rows both stop the
         // rotary.
         auto r = organ("848000000", "636000000", 8, 5, third_fast, 0.2f, 3.4f);
         r.effects.reverb.mix = 0.45f;
         r.effects.rotary.speed = rotary::stop;
         return r;
     }()},
    {"bright", "Bright Lead", PresetCategory::Lead,
     [] {
         // The registration gives levels {8, 0, 0, 0, 0, 0, 8, 8, 8}. fold, reso_lead and pingpong
         // share this upper and lower registration.
         auto r = organ("800000888", "006000000", 8, 0, on_fast, 0.5f, -2.0f);
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"soul_jazz", "Soul Jazz", PresetCategory::Keys,
     organ("888000000", "838000000", 8, 0, on_third_fast, 0.45f, -4.7f)},
    {"bebop", "Bebop", PresetCategory::Keys,
     [] {
         auto r = organ("008000000", "006000000", 8, 0, on_third_fast, 0.4f, -4.8f);
         r.effects.reverb.mix = 0.08f;
         return r;
     }()},
    {"memphis", "Memphis Soul", PresetCategory::Keys,
     organ("886000000", "806000000", 8, 0, third_fast, 0.55f, 0.5f)},
    {"shout", "Shout", PresetCategory::Keys,
     [] {
         // The registration gives levels {8, 8, 8, 8, 0, 8, 0, 0, 8}. jet uses the same upper
         // registration with a different lower one.
         auto r = organ("888808008", "808800000", 8, 6, third_fast, 0.6f, -4.0f);
         r.effects.distortion.drive = 2.5f;
         r.effects.distortion.tone = 0.55f;
         r.effects.distortion.mix = 0.3f;
         r.effects.reverb.mix = 0.18f;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"ballpark", "Ballpark", PresetCategory::Keys,
     [] {
         // The row changes three reverb fields at once: size, mix and the hall algorithm.
         // ghost_rink shares both registrations.
         auto r = organ("808808008", "606606000", 8, 0, third_fast, 0.3f, -0.9f);
         r.effects.reverb.size = 0.85f;
         r.effects.reverb.mix = 0.35f;
         r.effects.reverb.algorithm = reverb::hall;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"chapel_pop", "Chapel Pop", PresetCategory::Keys,
     [] {
         auto r = organ("688600000", "006600000", 8, 0, third_fast, 0.25f, 1.4f);
         r.effects.reverb.mix = 0.3f;
         r.effects.reverb.algorithm = reverb::hall;
         return r;
     }()},
    {"clarinet", "Clarinet", PresetCategory::Keys,
     [] {
         auto r = organ("008080800", "005050000", 8, 0, third_fast, 0.2f, -0.6f);
         r.effects.reverb.mix = 0.15f;
         return r;
     }()},
    {"brass", "Brass", PresetCategory::Brass,
     [] {
         // The registration gives levels {0, 0, 6, 8, 7, 6, 5, 4, 0}. frozen reuses this upper
         // registration.
         auto r = organ("006876540", "006540000", 8, 0, third_fast, 0.4f, 0.5f);
         r.effects.reverb.mix = 0.15f;
         return r;
     }()},
    {"strings", "Strings", PresetCategory::Strings,
     [] {
         // ensemble reuses both registrations and differs in click, gain and its chorus, reverb
         // and rotary settings.
         auto r = organ("004566543", "004454000", 8, 0, third_fast, 0.1f, 5.1f);
         r.effects.reverb.mix = 0.3f;
         r.effects.reverb.algorithm = reverb::hall;
         return r;
     }()},
    {"lounge", "Lounge", PresetCategory::Keys,
     [] {
         auto r = organ("808000000", "006000000", 8, 0, on_soft, 0.3f, 1.2f);
         r.effects.reverb.mix = 0.2f;
         return r;
     }()},
    {"funk", "Funk Comp", PresetCategory::Keys,
     [] {
         auto r = organ("888000008", "008000000", 8, 0, on_fast, 0.7f, -1.5f);
         r.effects.reverb.mix = 0.06f;
         r.effects.rotary.speed = rotary::stop;
         return r;
     }()},
    {"organ_bass", "Organ Bass", PresetCategory::Bass,
     [] {
         // The lower registration is all zeros, so all nine lower levels are 0. driven_bass and
         // synth_bass do the same.
         auto r = organ("860000000", "000000000", 8, 4, on_fast, 0.65f, -0.8f);
         r.effects.reverb.mix = 0.0f;
         r.effects.rotary.speed = rotary::stop;
         return r;
     }()},
    {"ska", "Ska", PresetCategory::Keys,
     [] {
         auto r = organ("008800000", "006600000", 8, 0, on_fast, 0.6f, -0.7f);
         r.effects.reverb.mix = 0.12f;
         return r;
     }()},
    {"prog", "Prog Rock", PresetCategory::Keys,
     [] {
         // Besides the distortion changes, this row sets presence_db, a distortion field that most
         // rows leave at Init's value.
         auto r = organ("888600000", "888000000", 8, 6, third_fast, 0.7f, -2.1f);
         r.effects.distortion.drive = 6.0f;
         r.effects.distortion.tone = 0.55f;
         r.effects.distortion.mix = 0.55f;
         r.effects.distortion.presence_db = 2.0f;
         r.effects.reverb.mix = 0.15f;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"hymn", "Hymn", PresetCategory::Keys,
     [] {
         // The registration gives levels {6, 6, 8, 6, 4, 4, 2, 2, 0}.
         auto r = organ("668644220", "646400000", 8, 6, third_fast, 0.15f, 4.5f);
         r.effects.reverb.size = 0.8f;
         r.effects.reverb.mix = 0.4f;
         r.effects.reverb.algorithm = reverb::hall;
         return r;
     }()},
    {"jet", "Jet Organ", PresetCategory::FX,
     [] {
         // The flanger feedback is negative here, and ghost_rink also uses a negative value. Both
         // are passed to the record as written.
         auto r = organ("888808008", "808000000", 8, 0, third_fast, 0.5f, -2.9f);
         r.effects.reverb.mix = 0.15f;
         r.effects.flanger.rate_hz = 0.12f;
         r.effects.flanger.depth_ms = 3.5f;
         r.effects.flanger.delay_ms = 2.0f;
         r.effects.flanger.feedback = -0.8f;
         r.effects.flanger.mix = 0.6f;
         return r;
     }()},
    {"psych", "Psych Swirl", PresetCategory::Keys,
     [] {
         // The row sets lfo::triangle as the flanger shape, so the LFO shape differs from Init's.
         auto r = organ("888600000", "806000000", 8, 0, third_fast, 0.6f, -0.4f);
         r.effects.distortion.drive = 3.0f;
         r.effects.distortion.mix = 0.3f;
         r.effects.reverb.mix = 0.25f;
         r.effects.reverb.algorithm = reverb::plate;
         r.effects.flanger.rate_hz = 0.3f;
         r.effects.flanger.depth_ms = 2.5f;
         r.effects.flanger.feedback = 0.6f;
         r.effects.flanger.mix = 0.45f;
         r.effects.flanger.shape = lfo::triangle;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"tape_gospel", "Tape Echo Gospel", PresetCategory::Keys,
     [] {
         // The delay type comes from the effects library's DelayType enum rather than a local
         // code.
         auto r = organ("888800000", "808400000", 8, 0, on_soft, 0.5f, -0.5f);
         r.effects.delay.time_s = 0.38f;
         r.effects.delay.feedback = 0.4f;
         r.effects.delay.mix = 0.25f;
         r.effects.delay.type = DelayType::Tape;
         r.effects.delay.high_cut_hz = 4000.0f;
         r.effects.reverb.mix = 0.15f;
         return r;
     }()},
    {"dub", "Dub Skank", PresetCategory::Pluck,
     [] {
         // The row sets both delay filter edges, 300 Hz low cut and 3500 Hz high cut.
         auto r = organ("008800000", "006600000", 8, 0, on_third_fast, 0.6f, 0.5f);
         r.effects.delay.time_s = 0.375f;
         r.effects.delay.feedback = 0.55f;
         r.effects.delay.mix = 0.35f;
         r.effects.delay.type = DelayType::PingPong;
         r.effects.delay.low_cut_hz = 300.0f;
         r.effects.delay.high_cut_hz = 3500.0f;
         r.effects.reverb.mix = 0.25f;
         r.effects.reverb.algorithm = reverb::hall;
         r.effects.rotary.speed = rotary::stop;
         return r;
     }()},
    {"cathedral", "Cathedral Drone", PresetCategory::Drone,
     [] {
         // The click is 0.0f. The row also sets both pedal levels to 8.
         auto r = organ("808000808", "808000000", 8, 8, third_fast, 0.0f, 2.7f);
         r.effects.chorus.rate_hz = 0.1f;
         r.effects.chorus.depth_ms = 3.0f;
         r.effects.chorus.mix = 0.35f;
         r.effects.chorus.drift = 0.5f;
         r.effects.reverb.size = 0.95f;
         r.effects.reverb.damp = 0.3f;
         r.effects.reverb.width = 1.0f;
         r.effects.reverb.mix = 0.55f;
         r.effects.reverb.algorithm = reverb::hall;
         r.effects.rotary.speed = rotary::stop;
         return r;
     }()},
    {"frozen", "Frozen Hall", PresetCategory::Pad,
     [] {
         // The chorus voices are set to 3. Other rows use 1 or 4 elsewhere in the bank.
         auto r = organ("006876540", "004540000", 8, 0, third_fast, 0.0f, 8.1f);
         r.effects.chorus.depth_ms = 5.0f;
         r.effects.chorus.mix = 0.45f;
         r.effects.chorus.voices = 3;
         r.effects.chorus.drift = 0.4f;
         r.effects.reverb.size = 1.0f;
         r.effects.reverb.damp = 0.25f;
         r.effects.reverb.width = 1.0f;
         r.effects.reverb.mix = 0.6f;
         r.effects.reverb.algorithm = reverb::hall;
         return r;
     }()},
    {"fuzz", "Fuzz Lead", PresetCategory::Lead,
     [] {
         // The row sets dist::hard as the distortion shape and uses keep 0.3.
         auto r = organ("888888000", "888000000", 8, 0, third_fast, 0.75f, -4.5f);
         r.effects.distortion.drive = 14.0f;
         r.effects.distortion.tone = 0.55f;
         r.effects.distortion.mix = 0.8f;
         r.effects.distortion.shape = dist::hard;
         r.effects.distortion.presence_db = 4.0f;
         r.effects.distortion.keep = 0.3f;
         r.effects.reverb.mix = 0.15f;
         r.effects.reverb.algorithm = reverb::plate;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"fold", "Fold Grit", PresetCategory::FX,
     [] {
         // The row sets dist::fold as the distortion shape, with a 0.2 bias.
         auto r = organ("800000888", "006000000", 8, 0, on_fast, 0.5f, -0.8f);
         r.effects.distortion.drive = 6.0f;
         r.effects.distortion.tone = 0.4f;
         r.effects.distortion.mix = 0.5f;
         r.effects.distortion.shape = dist::fold;
         r.effects.distortion.bias = 0.2f;
         r.effects.reverb.mix = 0.12f;
         return r;
     }()},
    {"radio", "AM Radio", PresetCategory::FX,
     [] {
         // The filter mode is set through FilterMode::Bandpass. The EQ mix is 1.0 with cut edges
         // at 400 Hz and 3500 Hz.
         auto r = organ("888600000", "808000000", 8, 0, third_fast, 0.5f, 2.1f);
         r.effects.distortion.drive = 3.0f;
         r.effects.distortion.mix = 0.4f;
         r.effects.distortion.bias = 0.3f;
         r.effects.reverb.mix = 0.0f;
         r.effects.filter.mode = FilterMode::Bandpass;
         r.effects.filter.cutoff_hz = 1200.0f;
         r.effects.filter.resonance = 0.4f;
         r.effects.filter.mix = 1.0f;
         r.effects.eq.low_cut_hz = 400.0f;
         r.effects.eq.high_cut_hz = 3500.0f;
         r.effects.eq.mix = 1.0f;
         return r;
     }()},
    {"reso_lead", "Resonant Lead", PresetCategory::Lead,
     [] {
         // The row changes the filter's cutoff, resonance and mix but leaves the filter mode at
         // Init's default.
         auto r = organ("800000888", "006000000", 8, 0, on_third_fast, 0.5f, -6.8f);
         r.effects.distortion.drive = 3.0f;
         r.effects.distortion.mix = 0.35f;
         r.effects.reverb.mix = 0.12f;
         r.effects.filter.cutoff_hz = 1800.0f;
         r.effects.filter.resonance = 0.75f;
         r.effects.filter.mix = 1.0f;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"underwater", "Underwater", PresetCategory::FX,
     [] {
         // The row combines chorus, reverb and filter changes, with the filter cutoff set to 500
         // Hz.
         auto r = organ("888000000", "808000000", 8, 0, third_fast, 0.2f, 7.1f);
         r.effects.chorus.rate_hz = 0.3f;
         r.effects.chorus.depth_ms = 10.0f;
         r.effects.chorus.delay_ms = 15.0f;
         r.effects.chorus.mix = 0.6f;
         r.effects.reverb.damp = 0.7f;
         r.effects.reverb.mix = 0.35f;
         r.effects.reverb.algorithm = reverb::hall;
         r.effects.filter.cutoff_hz = 500.0f;
         r.effects.filter.resonance = 0.6f;
         r.effects.filter.mix = 1.0f;
         return r;
     }()},
    {"bubble", "Bubble Echo", PresetCategory::Bell,
     [] {
         // The upper registration gives levels {0, 0, 0, 0, 0, 0, 8, 8, 0}.
         auto r = organ("000000880", "006000000", 8, 0, on_third_fast, 0.3f, 0.6f);
         r.effects.delay.time_s = 0.25f;
         r.effects.delay.feedback = 0.5f;
         r.effects.delay.mix = 0.35f;
         r.effects.delay.type = DelayType::PingPong;
         r.effects.reverb.mix = 0.3f;
         r.effects.reverb.algorithm = reverb::plate;
         return r;
     }()},
    {"glass", "Glass Bells", PresetCategory::Bell,
     [] {
         // The upper registration gives levels {0, 0, 0, 0, 0, 8, 0, 0, 8}.
         auto r = organ("000008008", "004000000", 8, 0, on_third_fast, 0.1f, 0.7f);
         r.effects.chorus.depth_ms = 2.0f;
         r.effects.chorus.mix = 0.4f;
         r.effects.chorus.voices = 4;
         r.effects.reverb.size = 0.75f;
         r.effects.reverb.mix = 0.4f;
         r.effects.reverb.algorithm = reverb::plate;
         return r;
     }()},
    {"ensemble", "Ensemble Strings", PresetCategory::Strings,
     [] {
         // The row sets tone_hz, a chorus field no other row changes. It also lowers rotary.mix to
         // 0.5.
         auto r = organ("004566543", "004454000", 8, 0, third_fast, 0.0f, 10.4f);
         r.effects.chorus.rate_hz = 0.7f;
         r.effects.chorus.depth_ms = 6.0f;
         r.effects.chorus.mix = 0.55f;
         r.effects.chorus.voices = 4;
         r.effects.chorus.tone_hz = 6000.0f;
         r.effects.chorus.drift = 0.3f;
         r.effects.reverb.mix = 0.35f;
         r.effects.reverb.algorithm = reverb::hall;
         r.effects.rotary.mix = 0.5f;
         return r;
     }()},
    {"chorus_combo", "Chorus Combo", PresetCategory::Keys,
     [] {
         // The row stops the rotary and sets its balance to 0.5.
         auto r = organ("008808000", "006600000", 8, 0, third_fast, 0.35f, 3.2f);
         r.effects.chorus.rate_hz = 0.5f;
         r.effects.chorus.mix = 0.5f;
         r.effects.reverb.mix = 0.15f;
         r.effects.rotary.speed = rotary::stop;
         r.effects.rotary.balance = 0.5f;
         return r;
     }()},
    {"shoegaze", "Shoegaze Wall", PresetCategory::Pad,
     [] {
         // The row changes distortion, delay, reverb and flanger together, more effect groups than
         // any other row.
         auto r = organ("888888888", "888000000", 8, 6, third_fast, 0.3f, 2.9f);
         r.effects.distortion.drive = 5.0f;
         r.effects.distortion.tone = 0.4f;
         r.effects.distortion.mix = 0.5f;
         r.effects.delay.time_s = 0.45f;
         r.effects.delay.feedback = 0.45f;
         r.effects.delay.mix = 0.3f;
         r.effects.delay.type = DelayType::Tape;
         r.effects.delay.high_cut_hz = 5000.0f;
         r.effects.reverb.size = 0.95f;
         r.effects.reverb.mix = 0.5f;
         r.effects.reverb.algorithm = reverb::hall;
         r.effects.flanger.rate_hz = 0.08f;
         r.effects.flanger.feedback = 0.4f;
         r.effects.flanger.mix = 0.35f;
         return r;
     }()},
    {"close_mic", "Close Mic", PresetCategory::Keys,
     [] {
         // close_mic and far_room differ mainly in rotary distance_m (0.4 vs 2.0) and spread_deg
         // (180 vs 60).
         auto r = organ("888600000", "808000000", 8, 0, third_fast, 0.6f, -5.1f);
         r.effects.reverb.mix = 0.08f;
         r.effects.rotary.speed = rotary::fast;
         r.effects.rotary.distance_m = 0.4f;
         r.effects.rotary.spread_deg = 180.0f;
         r.effects.rotary.balance = 0.3f;
         return r;
     }()},
    {"far_room", "Far Room", PresetCategory::Keys,
     [] {
         auto r = organ("888400000", "806000000", 8, 0, third_fast, 0.5f, 0.5f);
         r.effects.reverb.size = 0.7f;
         r.effects.reverb.mix = 0.3f;
         r.effects.rotary.distance_m = 2.0f;
         r.effects.rotary.spread_deg = 60.0f;
         return r;
     }()},
    {"driven_bass", "Driven Bass", PresetCategory::Bass,
     [] {
         // The row sets distortion keep to 0.8 and raises the EQ low gain by 3 dB with EQ mix 1.0.
         auto r = organ("880000000", "000000000", 8, 6, on_fast, 0.7f, -3.8f);
         r.effects.distortion.drive = 7.0f;
         r.effects.distortion.mix = 0.7f;
         r.effects.distortion.keep = 0.8f;
         r.effects.reverb.mix = 0.0f;
         r.effects.eq.low_gain_db = 3.0f;
         r.effects.eq.mix = 1.0f;
         r.effects.rotary.speed = rotary::stop;
         return r;
     }()},
    {"synth_bass", "Synth Bass", PresetCategory::Bass,
     [] {
         auto r = organ("808000000", "000000000", 8, 4, on_third_fast, 0.5f, -6.9f);
         r.effects.distortion.drive = 3.0f;
         r.effects.distortion.mix = 0.4f;
         r.effects.reverb.mix = 0.0f;
         r.effects.filter.cutoff_hz = 700.0f;
         r.effects.filter.resonance = 0.55f;
         r.effects.filter.mix = 1.0f;
         r.effects.rotary.speed = rotary::stop;
         return r;
     }()},
    {"cassette", "Lo-fi Cassette", PresetCategory::Keys,
     [] {
         // The chorus is set to voices 1 and mix 1.0, paired with EQ cut edges at 120 Hz and 6000
         // Hz.
         auto r = organ("888400000", "806000000", 8, 0, third_fast, 0.5f, -0.5f);
         r.effects.distortion.drive = 2.0f;
         r.effects.distortion.mix = 0.3f;
         r.effects.distortion.bias = 0.3f;
         r.effects.chorus.rate_hz = 0.4f;
         r.effects.chorus.depth_ms = 1.0f;
         r.effects.chorus.mix = 1.0f;
         r.effects.chorus.voices = 1;
         r.effects.chorus.drift = 0.8f;
         r.effects.reverb.mix = 0.12f;
         r.effects.eq.low_cut_hz = 120.0f;
         r.effects.eq.high_cut_hz = 6000.0f;
         r.effects.eq.mix = 1.0f;
         return r;
     }()},
    {"pingpong", "Ping-Pong Lead", PresetCategory::Lead,
     [] {
         // The delay time is left at Init's default, and only feedback, mix and type change.
         auto r = organ("800000888", "006000000", 8, 0, on_fast, 0.5f, 1.7f);
         r.effects.delay.feedback = 0.45f;
         r.effects.delay.mix = 0.3f;
         r.effects.delay.type = DelayType::PingPong;
         r.effects.reverb.mix = 0.15f;
         r.effects.reverb.algorithm = reverb::plate;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"bbd_ballad", "BBD Ballad", PresetCategory::Keys,
     [] {
         // The delay type is set to DelayType::Bbd.
         auto r = organ("008800000", "006300000", 8, 0, third_fast, 0.25f, 7.1f);
         r.effects.delay.time_s = 0.45f;
         r.effects.delay.mix = 0.25f;
         r.effects.delay.type = DelayType::Bbd;
         r.effects.reverb.mix = 0.3f;
         r.effects.reverb.algorithm = reverb::hall;
         return r;
     }()},
    {"ghost_rink", "Ghost Rink", PresetCategory::Keys,
     [] {
         auto r = organ("808808008", "606606000", 8, 0, third_fast, 0.2f, 4.2f);
         r.effects.chorus.mix = 0.4f;
         r.effects.chorus.voices = 3;
         r.effects.reverb.size = 0.9f;
         r.effects.reverb.mix = 0.5f;
         r.effects.reverb.algorithm = reverb::hall;
         r.effects.flanger.rate_hz = 0.15f;
         r.effects.flanger.feedback = -0.5f;
         r.effects.flanger.mix = 0.3f;
         r.effects.flanger.shape = lfo::triangle;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"plate_gospel", "Plate Gospel", PresetCategory::Keys,
     [] {
         // The reverb algorithm is plate with size 0.7.
         auto r = organ("888800000", "808400000", 8, 0, on_soft, 0.5f, -2.2f);
         r.effects.reverb.size = 0.7f;
         r.effects.reverb.mix = 0.35f;
         r.effects.reverb.algorithm = reverb::plate;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"smoky", "Smoky Club", PresetCategory::Keys,
     [] {
         // The organ section matches the jazz row except for click and gain. The EQ here cuts the
         // 800 Hz mid by 3 dB.
         auto r = organ("838000000", "008800000", 8, 0, on_third_fast, 0.4f, -2.7f);
         r.effects.distortion.drive = 2.5f;
         r.effects.distortion.mix = 0.3f;
         r.effects.reverb.size = 0.35f;
         r.effects.reverb.mix = 0.2f;
         r.effects.eq.mid_freq_hz = 800.0f;
         r.effects.eq.mid_gain_db = -3.0f;
         r.effects.eq.high_cut_hz = 9000.0f;
         r.effects.eq.mix = 1.0f;
         return r;
     }()},
    {"industrial", "Industrial", PresetCategory::FX,
     [] {
         // This row has the highest click (0.9) and the lowest gain (-10.2 dB) in the bank, with
         // distortion drive 20 and the hard shape.
         auto r = organ("888888888", "888000000", 8, 0, third_fast, 0.9f, -10.2f);
         r.effects.distortion.drive = 20.0f;
         r.effects.distortion.mix = 1.0f;
         r.effects.distortion.shape = dist::hard;
         r.effects.delay.time_s = 0.12f;
         r.effects.delay.feedback = 0.6f;
         r.effects.delay.mix = 0.25f;
         r.effects.delay.type = DelayType::PingPong;
         // The filter mode is set through FilterMode::Highpass, with the cutoff at 300 Hz.
         r.effects.filter.mode = FilterMode::Highpass;
         r.effects.filter.cutoff_hz = 300.0f;
         r.effects.filter.resonance = 0.5f;
         r.effects.filter.mix = 1.0f;
         r.effects.rotary.speed = rotary::fast;
         return r;
     }()},
    {"silk", "Silk Pad", PresetCategory::Pad,
     [] {
         // The gain is 12.0 dB, the same as flutes. The row lowers rotary.mix to 0.6.
         auto r = organ("007700000", "005500000", 8, 0, third_fast, 0.0f, 12.0f);
         r.effects.chorus.depth_ms = 5.0f;
         r.effects.chorus.mix = 0.5f;
         r.effects.chorus.voices = 3;
         r.effects.chorus.drift = 0.3f;
         r.effects.reverb.size = 0.85f;
         r.effects.reverb.mix = 0.45f;
         r.effects.reverb.algorithm = reverb::hall;
         r.effects.rotary.mix = 0.6f;
         return r;
     }()},
    {"kosmische", "Kosmische Drone", PresetCategory::Drone,
     [] {
         // The row sets the longest delay time and feedback in the bank, 0.7 s and 0.75.
         auto r = organ("800808000", "800800000", 8, 0, third_fast, 0.0f, 9.7f);
         r.effects.delay.time_s = 0.7f;
         r.effects.delay.feedback = 0.75f;
         r.effects.delay.mix = 0.4f;
         r.effects.delay.type = DelayType::Tape;
         r.effects.delay.low_cut_hz = 200.0f;
         r.effects.delay.high_cut_hz = 3000.0f;
         r.effects.reverb.size = 0.95f;
         r.effects.reverb.mix = 0.5f;
         r.effects.reverb.algorithm = reverb::hall;
         r.effects.flanger.rate_hz = 0.05f;
         r.effects.flanger.depth_ms = 4.0f;
         r.effects.flanger.mix = 0.4f;
         return r;
     }()},
    {"vibrato_flute", "Vibrato Flute", PresetCategory::Lead,
     [] {
         // The chorus rate is 5.5 Hz with voices 1 and mix 1.0, and the rotary is stopped. This is
         // the last row, at index 54.
         auto r = organ("008004000", "004200000", 8, 0, third_fast, 0.15f, 7.8f);
         r.effects.chorus.rate_hz = 5.5f;
         r.effects.chorus.depth_ms = 1.5f;
         r.effects.chorus.delay_ms = 5.0f;
         r.effects.chorus.mix = 1.0f;
         r.effects.chorus.voices = 1;
         r.effects.reverb.mix = 0.2f;
         r.effects.rotary.speed = rotary::stop;
         return r;
     }()},
}};

} // namespace

// The table has static storage, so the returned reference stays valid for the life of the program.
const std::array<FactoryBankEntry, FactoryPreset::count>& factory_bank_entries() {
    return bank;
}

} // namespace tavlin::presets
