/*
 * Builds the organ's flat host parameter list and loads its saved fields. entries() walks the
 * preset selector, the three drawbar arrays, the percussion and global leaves, the fx and mod
 * groups and finally pedal_hold, always in that order, because the list order is what hosts see.
 * deserialize_fields() hands each group only its slice of one shared FieldMap, selected by element
 * number or prefix. serialize_fields() writes only the fx and mod groups.
 */
#include "platform/host_adapter/state/unknown_fields.hpp"
#include "platform/param_model/param_tree.hpp"
#include "tavlin/params/organ_params.hpp"

namespace tavlin::params {

namespace pm = platform::params;

namespace {

// Element numbers are 1-based: bar k is appended as element k + 1, so upper[0] lands in the group
// "Upper drawbars 1".
template <std::size_t N>
void append_drawbars(std::vector<pm::ParamEntry>& entries, const std::array<DrawbarParams, N>& bars,
                     std::string_view group_text) {
    for (std::size_t k = 0; k < N; ++k) {
        pm::append_array_element(entries, bars[k].param_map(), group_text, k + 1);
    }
}

// Uses the same 1-based element numbers as append_drawbars, so a field written for element 3 is
// read back into bars[2].
template <std::size_t N>
void load_drawbar_fields(const std::array<DrawbarParams, N>& bars, const pm::FieldMap& fields) {
    for (std::size_t k = 0; k < N; ++k) {
        bars[k].deserialize_fields(pm::array_element_fields(fields, k + 1));
    }
}

} // namespace

std::vector<pm::ParamEntry> OrganParams::entries() const {
    std::vector<pm::ParamEntry> entries;
    // 141 is the full entry count the test pins: 1 preset, 9 + 2 + 9 drawbars, 13 leaves, the fx
    // and mod groups, and pedal_hold.
    entries.reserve(141);
    entries.push_back(pm::leaf_entry("preset", preset));
    append_drawbars(entries, upper, "Upper drawbars");
    append_drawbars(entries, pedal, "Pedal drawbars");
    append_drawbars(entries, lower, "Lower drawbars");
    // The leaves go in as one block so their relative order stays fixed between the lower drawbars
    // and the fx group.
    entries.insert(entries.end(),
                   {pm::leaf_entry("perc_on", perc_on), pm::leaf_entry("perc_third", perc_third),
                    pm::leaf_entry("perc_soft", perc_soft), pm::leaf_entry("perc_fast", perc_fast),
                    pm::leaf_entry("click", click), pm::leaf_entry("vintage", vintage),
                    pm::leaf_entry("keycomp", keycomp), pm::leaf_entry("tuning", tuning),
                    pm::leaf_entry("split", split), pm::leaf_entry("lsplit", lsplit),
                    pm::leaf_entry("lower_ch", lower_ch), pm::leaf_entry("pedal_ch", pedal_ch),
                    pm::leaf_entry("gain", gain)});
    pm::append_prefixed_group(entries, fx.param_map(), "fx", "Effects");
    pm::append_prefixed_group(entries, mod.param_map(), "mod", "Mod matrix");
    entries.push_back(pm::leaf_entry("pedal_hold", pedal_hold));
    return entries;
}

pm::FieldMap OrganParams::serialize_fields() const {
    pm::FieldMap fields;
    // Each group's fields are merged under its prefix, so fx and mod field names cannot collide in
    // the shared map.
    pm::merge_prefixed_group_fields(fields, fx.serialize_fields(), "fx");
    pm::merge_prefixed_group_fields(fields, mod.serialize_fields(), "mod");
    return fields;
}

void OrganParams::deserialize_fields(const pm::FieldMap& fields) const {
    // The whole map is passed to the unknown-field check before any group reads its slice.
    platform::host::log_unknown_fields("tavlin::params", fields);
    load_drawbar_fields(upper, fields);
    load_drawbar_fields(pedal, fields);
    load_drawbar_fields(lower, fields);
    fx.deserialize_fields(pm::prefixed_group_fields(fields, "fx"));
    mod.deserialize_fields(pm::prefixed_group_fields(fields, "mod"));
}

} // namespace tavlin::params
