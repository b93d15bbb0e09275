/*
 * Works out where the pedals, the lower manual and the upper manual lie on the 24..96 keyboard for
 * the two split parameters, and builds the zone bar widget with a zone per manual that has keys
 * plus the two split handles. ManualZones::of does the arithmetic, and editor_zone_bar turns it
 * into coloured, captioned zones. Example: split 37 and lower split 61 give pedals 24..36, lower
 * 37..60 and upper 61..96.
 */
#include "tavlin/editor/zone_bar_view.hpp"

#include "kelvar_ui/theme/palette.hpp"

#include <algorithm>
#include <cstdint>

namespace tavlin::editor {

using kelvar_ui::widgets::KeyZone;
using kelvar_ui::widgets::ParamHandle;
using kelvar_ui::widgets::ZoneBar;

namespace {
constexpr int kLowestNote = 24;
constexpr int kHighestNote = 96;
constexpr std::int32_t kLowerSplitOff = 36;
} // namespace

ManualZones ManualZones::of(int split, int lower_split) {
    ManualZones z;
    // The pedals never reach above 48. When split - 1 falls below 24 there are no pedal keys, and
    // the lower manual then starts at 36.
    z.pedal_top = std::min(split - 1, 48);
    z.pedal = split - 1 >= kLowestNote;
    z.lower_start = z.pedal ? std::max(z.pedal_top, 35) + 1 : 36;
    z.lower_top = std::min(lower_split - 1, kHighestNote);
    z.lower = z.lower_top >= z.lower_start;
    // With no lower manual the upper manual starts right above the pedals, or at 24 when there are
    // no pedals either.
    z.upper_start = z.lower ? z.lower_top + 1 : (z.pedal ? z.pedal_top + 1 : kLowestNote);
    return z;
}

ZoneBar editor_zone_bar(params::OrganParams& p) {
    using kelvar_ui::theme::ACCENT;
    using kelvar_ui::theme::ACCENT_CYAN;
    const ManualZones z = ManualZones::of(p.split.base_value(), p.lsplit.base_value());
    ZoneBar bar(kLowestNote, kHighestNote);
    if (z.pedal) {
        bar.zone(KeyZone::make(kLowestNote, std::uint8_t(z.pedal_top), "Pedals")
                     .with_colour(ACCENT)
                     .with_channel("", ParamHandle(p.pedal_ch)));
    }
    if (z.lower) {
        bar.zone(KeyZone::make(std::uint8_t(z.lower_start), std::uint8_t(z.lower_top), "Lower")
                     .with_colour(ACCENT_CYAN)
                     .with_channel("", ParamHandle(p.lower_ch)));
    }
    // The start is capped at 96, so the upper zone always has at least one key.
    KeyZone upper =
        KeyZone::make(std::uint8_t(std::min(z.upper_start, kHighestNote)), kHighestNote, "Upper")
            .with_caption("main channel");
    if (!z.lower) {
        // When the lower manual has no keys, its channel control moves onto the upper zone.
        upper.with_channel("\u00B7 lower on", ParamHandle(p.lower_ch));
    }
    bar.zone(std::move(upper));
    bar.split_handle(ParamHandle(p.split), std::nullopt)
        .split_handle(ParamHandle(p.lsplit), kLowerSplitOff);
    return bar;
}

} // namespace tavlin::editor
