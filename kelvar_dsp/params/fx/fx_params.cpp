/*
 * Builds the effect rack's parameter groups and exposes them to the host's parameter tree and
 * saved state. The constructor seeds each effect group from the given settings, builds the eight
 * order slots and the pads, and fills the modulation destination table. It then attaches every
 * group parameter to its kind's change counter. param_map and deserialize_fields walk the same
 * groups in the same order under the same prefixes, so ids and fields stay aligned.
 */
#include "kelvar_dsp/params/fx/fx_params.hpp"

#include "platform/host_adapter/state/unknown_fields.hpp"
#include "platform/param_model/param_tree.hpp"

namespace kelvar_dsp::params::fx {

namespace {

namespace pm = platform::params;

constexpr const char* log_target = "kelvar_dsp::params::fx";

} // namespace

// The destination table fixes modulation indices: entry i is destination i + 3, so adding or
// moving an entry renumbers every later destination. It holds exactly destination_count pointers,
// and knobs() looks up each knob's index in it.
FxParams::FxParams(const EffectSettings& settings, const EffectOrder& default_order)
    : filter(settings.filter), distortion(settings.distortion), chorus(settings.chorus),
      flanger(settings.flanger), delay(settings.delay), reverb(settings.reverb), eq(settings.eq),
      rotary(settings.rotary), order(pm::build_array<8>([&](std::size_t k) {
          // Slot k is built with k + 1 and the effect number of default_order[k], which is the
          // kind plus one because 0 marks an empty slot.
          return FxSlotParams(static_cast<std::uint32_t>(k + 1), default_order[k] + 1);
      })),
      pads(pm::build_array<8>([](std::size_t) { return FxPadParams(); })),
      display(std::make_shared<FxDisplayValues>()),
      destinations_{&filter.cutoff,   &filter.res,     &filter.mix,    &distortion.drive,
                    &distortion.tone, &distortion.mix, &chorus.rate,   &chorus.depth,
                    &chorus.mix,      &flanger.rate,   &flanger.depth, &flanger.fb,
                    &flanger.mix,     &delay.time,     &delay.fb,      &delay.mix,
                    &reverb.size,     &reverb.damp,    &reverb.mix,    &eq.lgain,
                    &eq.mfreq,        &eq.mgain,       &eq.hgain} {
    // Every parameter of a group reports its writes to the counter of its effect kind, so the
    // render can skip a group whose counter has not moved. The order slots and the pads attach to
    // no counter.
    const auto count_into = [](const std::vector<ParamEntry>& entries,
                               std::atomic<std::uint32_t>& counter) {
        for (const ParamEntry& entry : entries) {
            entry.handle.parameter->attach_change_counter(&counter);
        }
    };
    count_into(filter.param_map(), changes[static_cast<int>(EffectKind::Filter)]);
    count_into(distortion.param_map(), changes[static_cast<int>(EffectKind::Distortion)]);
    count_into(chorus.param_map(), changes[static_cast<int>(EffectKind::Chorus)]);
    count_into(flanger.param_map(), changes[static_cast<int>(EffectKind::Flanger)]);
    count_into(delay.param_map(), changes[static_cast<int>(EffectKind::Delay)]);
    count_into(reverb.param_map(), changes[static_cast<int>(EffectKind::Reverb)]);
    count_into(eq.param_map(), changes[static_cast<int>(EffectKind::Eq)]);
    count_into(rotary.param_map(), changes[static_cast<int>(EffectKind::Rotary)]);
}

std::vector<ParamEntry> FxParams::param_map() const {
    std::vector<ParamEntry> entries;
    // This is only a capacity hint: a wrong count costs a reallocation, never a wrong map.
    entries.reserve(94);
    pm::append_prefixed_group(entries, filter.param_map(), "filter", "Filter");
    pm::append_prefixed_group(entries, distortion.param_map(), "dist", "Distortion");
    pm::append_prefixed_group(entries, chorus.param_map(), "chorus", "Chorus");
    pm::append_prefixed_group(entries, flanger.param_map(), "flanger", "Flanger");
    pm::append_prefixed_group(entries, delay.param_map(), "delay", "Delay");
    pm::append_prefixed_group(entries, reverb.param_map(), "reverb", "Reverb");
    pm::append_prefixed_group(entries, eq.param_map(), "eq", "EQ");
    pm::append_prefixed_group(entries, rotary.param_map(), "rotary", "Rotary");
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Order elements and pad elements are both numbered from 1, under their own array names.
        pm::append_array_element(entries, order[k].param_map(), "FX order", k + 1);
    }
    for (std::size_t k = 0; k < pads.size(); ++k) {
        pm::append_array_element(entries, pads[k].param_map(), "FX pad", k + 1);
    }
    return entries;
}

FieldMap FxParams::serialize_fields() const {
    // Neither this group nor any group inside it persists a field of its own.
    return {};
}

void FxParams::deserialize_fields(const FieldMap& fields) const {
    // The rack itself owns no fields, so what reaches it is logged at this level before each
    // nested group receives and logs the share its prefix selects.
    platform::host::log_unknown_fields(log_target, fields);
    // Nested groups in field order; each logs what reaches it.
    filter.deserialize_fields(pm::prefixed_group_fields(fields, "filter"));
    distortion.deserialize_fields(pm::prefixed_group_fields(fields, "dist"));
    chorus.deserialize_fields(pm::prefixed_group_fields(fields, "chorus"));
    flanger.deserialize_fields(pm::prefixed_group_fields(fields, "flanger"));
    delay.deserialize_fields(pm::prefixed_group_fields(fields, "delay"));
    reverb.deserialize_fields(pm::prefixed_group_fields(fields, "reverb"));
    eq.deserialize_fields(pm::prefixed_group_fields(fields, "eq"));
    rotary.deserialize_fields(pm::prefixed_group_fields(fields, "rotary"));
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Order slots and pads select fields by the same element index k + 1 with no prefix of
        // their own, so slot k and pad k receive the same field subset.
        order[k].deserialize_fields(pm::array_element_fields(fields, k + 1));
    }
    for (std::size_t k = 0; k < pads.size(); ++k) {
        pads[k].deserialize_fields(pm::array_element_fields(fields, k + 1));
    }
}

} // namespace kelvar_dsp::params::fx
