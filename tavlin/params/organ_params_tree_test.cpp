/*
 * Pins the parameter list that OrganParams::entries() produces against a fixed table of 141 rows,
 * checked one row per position for id, kind, group path and flags. Further tests require that ids,
 * host numbers and parameter pointers are all distinct and that host numbers stay below the VST3
 * adapter's controller range. A last test ties selected ids to the exact member each handle points
 * at and checks that two calls give identical lists. Reordering, renaming or regrouping a
 * parameter must be mirrored in host_list, or these tests fail.
 */
#include "platform/host_adapter/host_number.hpp"
#include "tavlin/params/organ_params.hpp"

#include <gtest/gtest.h>
#include <set>

namespace tavlin::params {
namespace {

using platform::params::ParamEntry;
using platform::params::ParamKind;

// One-letter aliases keep each host_list row on a single line; they compare directly against
// ParamKind.
constexpr ParamKind F = ParamKind::Float;
constexpr ParamKind I = ParamKind::Integer;
constexpr ParamKind B = ParamKind::Boolean;
constexpr ParamKind E = ParamKind::Enumerated;

// Only equality against H and N is ever tested, so the declared order of these values carries no
// meaning.
enum Flags { N, A, H }; // none, not automatable, hidden and not automatable

// One expected host entry. The group is a path in which '/' separates nesting levels, and "" marks
// a top-level leaf.
struct Expected {
    const char* id;
    ParamKind kind;
    const char* group;
    Flags flags;
};

// The host list is part of the plug-in's interface: stored projects, automation and saved
// states refer to these ids, numbers and positions.
constexpr Expected host_list[] = {
    {"preset", E, "", A},
    {"pos_1", I, "Upper drawbars 1", N},
    {"pos_2", I, "Upper drawbars 2", N},
    {"pos_3", I, "Upper drawbars 3", N},
    {"pos_4", I, "Upper drawbars 4", N},
    {"pos_5", I, "Upper drawbars 5", N},
    {"pos_6", I, "Upper drawbars 6", N},
    {"pos_7", I, "Upper drawbars 7", N},
    {"pos_8", I, "Upper drawbars 8", N},
    {"pos_9", I, "Upper drawbars 9", N},
    {"pedal_1", I, "Pedal drawbars 1", N},
    {"pedal_2", I, "Pedal drawbars 2", N},
    {"lower_1", I, "Lower drawbars 1", N},
    {"lower_2", I, "Lower drawbars 2", N},
    {"lower_3", I, "Lower drawbars 3", N},
    {"lower_4", I, "Lower drawbars 4", N},
    {"lower_5", I, "Lower drawbars 5", N},
    {"lower_6", I, "Lower drawbars 6", N},
    {"lower_7", I, "Lower drawbars 7", N},
    {"lower_8", I, "Lower drawbars 8", N},
    {"lower_9", I, "Lower drawbars 9", N},
    {"perc_on", B, "", N},
    {"perc_third", B, "", N},
    {"perc_soft", B, "", N},
    {"perc_fast", B, "", N},
    {"click", F, "", N},
    {"vintage", B, "", N},
    {"keycomp", B, "", N},
    {"tuning", F, "", N},
    {"split", I, "", A},
    {"lsplit", I, "", A},
    {"lower_ch", I, "", A},
    {"pedal_ch", I, "", A},
    {"gain", F, "", N},
    {"fx_filter_on", B, "Effects/Filter", N},
    {"fx_filter_mode", E, "Effects/Filter", N},
    {"fx_filter_cutoff", F, "Effects/Filter", N},
    {"fx_filter_res", F, "Effects/Filter", N},
    {"fx_filter_mix", F, "Effects/Filter", N},
    {"fx_dist_on", B, "Effects/Distortion", N},
    {"fx_dist_drive", F, "Effects/Distortion", N},
    {"fx_dist_tone", F, "Effects/Distortion", N},
    {"fx_dist_mix", F, "Effects/Distortion", N},
    {"fx_dist_shape", E, "Effects/Distortion", N},
    {"fx_dist_bias", F, "Effects/Distortion", N},
    {"fx_dist_lcut", F, "Effects/Distortion", N},
    {"fx_dist_pres", F, "Effects/Distortion", N},
    {"fx_dist_xover", F, "Effects/Distortion", N},
    {"fx_dist_keep", F, "Effects/Distortion", N},
    {"fx_chorus_on", B, "Effects/Chorus", N},
    {"fx_chorus_rate", F, "Effects/Chorus", N},
    {"fx_chorus_sync", E, "Effects/Chorus", N},
    {"fx_chorus_depth", F, "Effects/Chorus", N},
    {"fx_chorus_delay", F, "Effects/Chorus", N},
    {"fx_chorus_mix", F, "Effects/Chorus", N},
    {"fx_chorus_voices", I, "Effects/Chorus", N},
    {"fx_chorus_spread", F, "Effects/Chorus", N},
    {"fx_chorus_shape", E, "Effects/Chorus", N},
    {"fx_chorus_phase", F, "Effects/Chorus", N},
    {"fx_chorus_tone", F, "Effects/Chorus", N},
    {"fx_chorus_drift", F, "Effects/Chorus", N},
    {"fx_flanger_on", B, "Effects/Flanger", N},
    {"fx_flanger_rate", F, "Effects/Flanger", N},
    {"fx_flanger_sync", E, "Effects/Flanger", N},
    {"fx_flanger_depth", F, "Effects/Flanger", N},
    {"fx_flanger_delay", F, "Effects/Flanger", N},
    {"fx_flanger_fb", F, "Effects/Flanger", N},
    {"fx_flanger_mix", F, "Effects/Flanger", N},
    {"fx_flanger_shape", E, "Effects/Flanger", N},
    {"fx_flanger_phase", F, "Effects/Flanger", N},
    {"fx_flanger_damp", F, "Effects/Flanger", N},
    {"fx_delay_on", B, "Effects/Delay", N},
    {"fx_delay_type", E, "Effects/Delay", N},
    {"fx_delay_sync", E, "Effects/Delay", N},
    {"fx_delay_time", F, "Effects/Delay", N},
    {"fx_delay_fb", F, "Effects/Delay", N},
    {"fx_delay_lcut", F, "Effects/Delay", N},
    {"fx_delay_hcut", F, "Effects/Delay", N},
    {"fx_delay_mix", F, "Effects/Delay", N},
    {"fx_reverb_on", B, "Effects/Reverb", N},
    {"fx_reverb_type", E, "Effects/Reverb", N},
    {"fx_reverb_size", F, "Effects/Reverb", N},
    {"fx_reverb_damp", F, "Effects/Reverb", N},
    {"fx_reverb_width", F, "Effects/Reverb", N},
    {"fx_reverb_mix", F, "Effects/Reverb", N},
    {"fx_reverb_pre", F, "Effects/Reverb", N},
    {"fx_eq_on", B, "Effects/EQ", N},
    {"fx_eq_lcut", F, "Effects/EQ", N},
    {"fx_eq_lfreq", F, "Effects/EQ", N},
    {"fx_eq_lgain", F, "Effects/EQ", N},
    {"fx_eq_mfreq", F, "Effects/EQ", N},
    {"fx_eq_mgain", F, "Effects/EQ", N},
    {"fx_eq_mq", F, "Effects/EQ", N},
    {"fx_eq_hfreq", F, "Effects/EQ", N},
    {"fx_eq_hgain", F, "Effects/EQ", N},
    {"fx_eq_hcut", F, "Effects/EQ", N},
    {"fx_eq_mix", F, "Effects/EQ", N},
    {"fx_rotary_on", B, "Effects/Rotary", N},
    {"fx_rotary_speed", E, "Effects/Rotary", N},
    {"fx_rotary_brake", B, "Effects/Rotary", N},
    {"fx_rotary_dist", F, "Effects/Rotary", N},
    {"fx_rotary_spread", F, "Effects/Rotary", N},
    {"fx_rotary_bal", F, "Effects/Rotary", N},
    {"fx_rotary_mix", F, "Effects/Rotary", N},
    {"fx_kind_1", I, "Effects/FX order 1", H},
    {"fx_kind_2", I, "Effects/FX order 2", H},
    {"fx_kind_3", I, "Effects/FX order 3", H},
    {"fx_kind_4", I, "Effects/FX order 4", H},
    {"fx_kind_5", I, "Effects/FX order 5", H},
    {"fx_kind_6", I, "Effects/FX order 6", H},
    {"fx_kind_7", I, "Effects/FX order 7", H},
    {"fx_kind_8", I, "Effects/FX order 8", H},
    {"fx_x_1", I, "Effects/FX pad 1", H},
    {"fx_y_1", I, "Effects/FX pad 1", H},
    {"fx_x_2", I, "Effects/FX pad 2", H},
    {"fx_y_2", I, "Effects/FX pad 2", H},
    {"fx_x_3", I, "Effects/FX pad 3", H},
    {"fx_y_3", I, "Effects/FX pad 3", H},
    {"fx_x_4", I, "Effects/FX pad 4", H},
    {"fx_y_4", I, "Effects/FX pad 4", H},
    {"fx_x_5", I, "Effects/FX pad 5", H},
    {"fx_y_5", I, "Effects/FX pad 5", H},
    {"fx_x_6", I, "Effects/FX pad 6", H},
    {"fx_y_6", I, "Effects/FX pad 6", H},
    {"fx_x_7", I, "Effects/FX pad 7", H},
    {"fx_y_7", I, "Effects/FX pad 7", H},
    {"fx_x_8", I, "Effects/FX pad 8", H},
    {"fx_y_8", I, "Effects/FX pad 8", H},
    {"mod_src_1", E, "Mod matrix/Mod slot 1", N},
    {"mod_dst_1", E, "Mod matrix/Mod slot 1", N},
    {"mod_amt_1", F, "Mod matrix/Mod slot 1", N},
    {"mod_via_1", E, "Mod matrix/Mod slot 1", N},
    {"mod_flip_1", B, "Mod matrix/Mod slot 1", N},
    {"mod_byp_1", B, "Mod matrix/Mod slot 1", N},
    {"mod_src_2", E, "Mod matrix/Mod slot 2", N},
    {"mod_dst_2", E, "Mod matrix/Mod slot 2", N},
    {"mod_amt_2", F, "Mod matrix/Mod slot 2", N},
    {"mod_via_2", E, "Mod matrix/Mod slot 2", N},
    {"mod_flip_2", B, "Mod matrix/Mod slot 2", N},
    {"mod_byp_2", B, "Mod matrix/Mod slot 2", N},
    {"pedal_hold", B, "", N},
};

// Compares a default-constructed OrganParams against host_list row by row, so any shift in
// position shows up at the first moved entry.
TEST(OrganParamsTree, ListsEveryParameterInHostOrder) {
    const OrganParams params;
    const std::vector<ParamEntry> entries = params.entries();
    // Both size checks are needed. The first ties the list to the table, and the second pins 141,
    // so adding a row to the table and the code together still fails here and in the reserve in
    // entries().
    ASSERT_EQ(entries.size(), std::size(host_list));
    ASSERT_EQ(entries.size(), 141u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Expected& want = host_list[i];
        const ParamEntry& entry = entries[i];
        // The index is streamed here because a wrong id cannot name its own row. Later checks
        // stream the expected id instead.
        EXPECT_EQ(entry.id, want.id) << i;
        EXPECT_EQ(entry.group, want.group) << want.id;
        // ASSERT rather than EXPECT, because the next lines dereference the parameter.
        ASSERT_NE(entry.handle.parameter, nullptr) << want.id;
        // The handle's cached kind and the parameter's own kind() must both match, so a handle
        // built with the wrong kind is caught.
        EXPECT_EQ(entry.handle.kind, want.kind) << want.id;
        EXPECT_EQ(entry.handle.parameter->kind(), want.kind) << want.id;
        const platform::params::ParamFlags flags = entry.handle.parameter->flags();
        // Only H rows are hidden. Both A and H rows are non-automatable, and N rows are neither
        // hidden nor non-automatable.
        EXPECT_EQ(flags.hidden, want.flags == H) << want.id;
        EXPECT_EQ(flags.non_automatable, want.flags != N) << want.id;
    }
}

// Catches collisions that the ordering test cannot, for example two entries sharing one id or one
// parameter object.
TEST(OrganParamsTree, IdsAndHostNumbersAreDistinctAndOutsideTheMidiRange) {
    const OrganParams params;
    std::set<std::string> ids;
    std::set<std::uint32_t> numbers;
    std::set<const platform::params::Parameter*> parameters;
    for (const ParamEntry& entry : params.entries()) {
        // std::set::insert returns false in .second for a value already present, which flags a
        // duplicate.
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        // host_number is computed from the id string. Distinct ids therefore do not by themselves
        // prove distinct numbers, which is why the numbers get their own set.
        const std::uint32_t number = platform::host::host_number(entry.id);
        EXPECT_TRUE(numbers.insert(number).second) << entry.id;
        // The VST3 adapter numbers its MIDI controller parameters from 2^31 - 2080.
        EXPECT_LT(number, (1u << 31) - 2080u) << entry.id;
        // Distinct pointers mean no two host entries drive the same field.
        EXPECT_TRUE(parameters.insert(entry.handle.parameter).second) << entry.id;
    }
}

TEST(OrganParamsTree, HandlesReferToTheParametersOfTheirFields) {
    const OrganParams params;
    const std::vector<ParamEntry> entries = params.entries();
    // A linear search over the whole list. An unknown id yields nullptr, which cannot equal a
    // member's address, so a renamed id fails the matching check.
    auto handle_of = [&](std::string_view id) {
        for (const ParamEntry& entry : entries) {
            if (entry.id == id) {
                return entry.handle.parameter;
            }
        }
        return static_cast<platform::params::Parameter*>(nullptr);
    };
    // An id suffix n selects array element n - 1. For example, fx_y_8 maps to pads[7] and
    // fx_kind_3 maps to order[2].
    EXPECT_EQ(handle_of("fx_x_1"), &params.fx.pads[0].x);
    EXPECT_EQ(handle_of("fx_y_1"), &params.fx.pads[0].y);
    EXPECT_EQ(handle_of("fx_y_8"), &params.fx.pads[7].y);
    EXPECT_EQ(handle_of("fx_kind_3"), &params.fx.order[2].kind);
    // Each drawbar entry's handle points at that bar's level member, for all three manuals.
    EXPECT_EQ(handle_of("pos_3"), &params.upper[2].level);
    EXPECT_EQ(handle_of("pedal_2"), &params.pedal[1].level);
    EXPECT_EQ(handle_of("lower_9"), &params.lower[8].level);
    EXPECT_EQ(handle_of("fx_dist_drive"), &params.fx.distortion.drive);
    EXPECT_EQ(handle_of("mod_amt_2"), &params.mod.slots[1].amt);

    // Every call lists the same parameters the same way.
    const std::vector<ParamEntry> again = params.entries();
    // Both lists come from separate calls. Equal handles show that each call addresses the same
    // member objects rather than copies.
    ASSERT_EQ(again.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(again[i].id, entries[i].id);
        EXPECT_EQ(again[i].group, entries[i].group);
        EXPECT_EQ(again[i].handle, entries[i].handle);
    }
}

} // namespace
} // namespace tavlin::params
