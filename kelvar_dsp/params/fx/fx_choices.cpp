/*
 * Lists the values of each enumerated effect parameter as id and display-name pairs. An entry's
 * position is its enum code, so the order here must match the enums and any saved index.
 */
#include "kelvar_dsp/params/fx/fx_choices.hpp"

namespace kelvar_dsp::params::fx {

// Index k is FilterMode code k, the filter effect's own enum.
std::vector<platform::params::ChoiceVariant> filter_mode_variants() {
    return {{"lp", "Lowpass"}, {"hp", "Highpass"}, {"bp", "Bandpass"}, {"notch", "Notch"}};
}

std::vector<platform::params::ChoiceVariant> dist_shape_variants() {
    return {{"soft", "Soft"}, {"hard", "Hard"}, {"fold", "Fold"}};
}

// Thirteen entries, one per SyncDivision from Off to ThirtySecond. Off shows as Hz because it runs
// the rate free.
std::vector<platform::params::ChoiceVariant> sync_division_variants() {
    return {{"off", "Hz"},   {"4", "4/1"},     {"2", "2/1"},     {"1", "1/1"},
            {"1_2", "1/2"},  {"1_4", "1/4"},   {"1_4t", "1/4T"}, {"1_8d", "1/8D"},
            {"1_8", "1/8"},  {"1_8t", "1/8T"}, {"1_16", "1/16"}, {"1_16t", "1/16T"},
            {"1_32", "1/32"}};
}

std::vector<platform::params::ChoiceVariant> lfo_shape_variants() {
    return {{"sine", "Sine"}, {"tri", "Triangle"}};
}

std::vector<platform::params::ChoiceVariant> delay_type_variants() {
    return {{"digital", "Digital"}, {"pingpong", "Ping-Pong"}, {"tape", "Tape"}, {"bbd", "BBD"}};
}

std::vector<platform::params::ChoiceVariant> reverb_kind_variants() {
    return {{"room", "Room"}, {"hall", "Hall"}, {"plate", "Plate"}};
}

std::vector<platform::params::ChoiceVariant> rotary_speed_variants() {
    return {{"stop", "Stop"}, {"slow", "Slow"}, {"fast", "Fast"}};
}

} // namespace kelvar_dsp::params::fx
