// The zone bar's look: a strip of dark wood with a tinted band per zone, the
// zones' names, ranges and channel boxes, and the split handles over them.

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/zone_bar.hpp"

#include <algorithm>

namespace kelvar_ui::widgets {

using namespace platform::gui;
using namespace theme;

namespace {

// Size of the zone names; kTextSize is used for the range, caption, channel label, channel value
// and arrows.
constexpr float kNameSize = 10.5f;
constexpr float kTextSize = 11.0f;
// Height of the tinted strip at the bottom of the bar; zone tints are drawn inside it, and handles
// stop above it.
constexpr float kBandHeight = 3.0f;

// Builds a Colour from float components; alpha defaults to opaque, so only the handle colours pass
// a fourth value.
constexpr Colour wood(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}
constexpr Colour kBandColour = wood(0.29f, 0.157f, 0.149f);
constexpr Colour kNameColour = wood(0.812f, 0.784f, 0.741f);
constexpr Colour kTextColour = wood(0.592f, 0.565f, 0.529f);
constexpr Colour kValueColour = wood(0.914f, 0.898f, 0.871f);

// A zone's colour, half greyed and sunk into the band.
Colour band_tint(Colour k) {
    // Mixes the colour by 0.4 with a grey of its own mean brightness and alpha, then mixes that by
    // 0.45 with the band colour, so every tint leans towards the band.
    const float mean = (k.r + k.g + k.b) / 3.0f;
    const Colour greyed = mix_colour(k, {mean, mean, mean, k.a}, 0.4f);
    return mix_colour(greyed, kBandColour, 0.45f);
}

// The x of the boundary in front of a note, or the bar's edge when the note
// lies outside the bar.
float boundary_x(const KeyLayout& keys, int note) {
    // Notes at or below the lowest key map to the left edge, so a zone starting there is tinted
    // from the bar's start.
    if (note <= keys.range.low) {
        return keys.rect.x;
    }
    // For a zone ending on the highest key, paint asks for high + 1, which lands here and gives
    // the right edge.
    if (note > keys.range.high) {
        return keys.rect.x + keys.rect.width;
    }
    return split_x(keys, note);
}

// Reorders the arguments into draw_text's order and makes start alignment the default, so most
// calls below leave it out.
void text_at(Painter& p, const Rect& clip, std::string_view text, FontFace font, float size,
             float x, float y, Colour colour, Alignment align = Alignment::Start) {
    draw_text(p, text, font, align, clip, size, x, y, colour);
}

} // namespace

void ZoneBar::paint(const WidgetState& widget_state, Painter& painter, const PaintContext&,
                    Layout layout, PointerState) const {
    const ZoneBarState& s = widget_state.as<ZoneBarState>();
    const Rect r = layout.bounds();
    // Layout is recomputed on every paint from the bounds and the text widths measured into the
    // state, not stored.
    const ZoneBarGeometry g = ZoneBarGeometry::of(*this, r, s.widths);
    const float cy = g.centre_y;

    // Top-to-bottom dark wood gradient; only the first two corner radii are 3.
    painter.fill_box({r, {TRANSPARENT, 0.0f, {3.0f, 3.0f, 0.0f, 0.0f}}, {}},
                     vertical_gradient({{0.0f, wood(0.227f, 0.141f, 0.086f)},
                                        {0.6f, wood(0.165f, 0.098f, 0.059f)},
                                        {1.0f, wood(0.11f, 0.063f, 0.039f)}}));
    // One-pixel highlight along the top, inset 3 px on each side; the max keeps its width at 0 on
    // a bar narrower than 6 px.
    fill_rect(painter, {r.x + 3.0f, r.y, std::max(r.width - 6.0f, 0.0f), 1.0f},
              WHITE.with_alpha(0.08f));
    const float band_y = r.y + r.height - kBandHeight;
    fill_rect(painter, {r.x, band_y, r.width, kBandHeight}, kBandColour);

    // Bounded by both sizes, so a zone with no geometry entry (or the reverse) is skipped rather
    // than indexed.
    for (std::size_t i = 0; i < zones_.size() && i < g.zones.size(); ++i) {
        const KeyZone& zone = zones_[i];
        const ZoneBarGeometry::Zone& z = g.zones[i];
        if (zone.colour) {
            const float xl = boundary_x(g.keys, zone.low);
            // high + 1 takes the boundary after the zone's top note, so the tint covers that key
            // too; e.g. a 48..96 zone on a 24..96 bar runs from split_x(48) to the right edge.
            const float xh = boundary_x(g.keys, zone.high + 1);
            fill_rect(painter, {xl, band_y, std::max(xh - xl, 0.0f), kBandHeight},
                      band_tint(*zone.colour));
        }
        // Texts are clipped to the zone's own span, so a long name stops at the zone's end instead
        // of running into the next zone.
        const Rect clip{z.start, r.y, z.end - z.start, r.height};
        painter.with_clip_layer(clip, [&] {
            // A half-black copy one pixel lower is drawn first, as a shadow under the name.
            text_at(painter, clip, zone.name, FONT_UI_SEMIBOLD, kNameSize, z.name_x, cy + 1.0f,
                    BLACK.with_alpha(0.5f));
            text_at(painter, clip, zone.name, FONT_UI_SEMIBOLD, kNameSize, z.name_x, cy,
                    kNameColour);
            text_at(painter, clip, note_range_text(zone.low, zone.high), FONT_MONO, kTextSize,
                    z.range_x, cy, kTextColour);
            if (zone.caption) {
                text_at(painter, clip, *zone.caption, FONT_UI, kTextSize, z.caption_x, cy,
                        kTextColour);
            }
        });
        // A zone gets a channel box only when the geometry found room for one and the zone has a
        // channel; otherwise nothing below is drawn.
        if (!z.box || !zone.channel) {
            continue;
        }
        const Rect box = *z.box;
        const bool hovered = s.hover == ZoneBarHit::channel(i);
        // The channel label is clipped to the whole bar, not to the zone.
        if (!zone.channel->text.empty()) {
            text_at(painter, r, zone.channel->text, FONT_UI, kTextSize, z.channel_x, cy,
                    kTextColour);
        }
        fill_rounded_rect(painter, box, BLACK.with_alpha(hovered ? 0.5f : 0.35f), 2.0f);
        fill_rect(painter, {box.x + 2.0f, box.y, std::max(box.width - 4.0f, 0.0f), 1.0f},
                  BLACK.with_alpha(0.6f));
        const ParamHandle& param = zone.channel->param;
        const auto* integer = param.as_integer();
        // Only integer parameters can read as at their minimum; that value is drawn in the dimmer
        // text colour, and any other value, or a non-integer parameter, in the brighter value
        // colour.
        const bool at_minimum = integer && integer->base_value() == integer->range().min;
        text_at(painter, box, param.parameter->display(), FONT_MONO, kTextSize,
                box.x + box.width / 2.0f, cy, at_minimum ? kTextColour : kValueColour,
                Alignment::Centre);
        // The arrows show only while the pointer is over the box, one near each side.
        if (hovered) {
            text_at(painter, r, "\u2039", FONT_UI, kTextSize, box.x + 5.0f, cy, kTextColour);
            text_at(painter, r, "\u203A", FONT_UI, kTextSize, box.x + box.width - 9.0f, cy,
                    kTextColour);
        }
    }

    // Handles are drawn after every zone, so they sit on top of the zone texts and boxes.
    for (std::size_t i = 0; i < g.handles.size(); ++i) {
        const ZoneBarGeometry::Handle& h = g.handles[i];
        // A handle is active while it is being dragged or while the pointer is over it; active
        // handles are always fully opaque.
        const bool active = (s.dragging() && s.dragged == i) || s.hover == ZoneBarHit::handle(i);
        const float a = active ? 1.0f : (h.parked ? 0.4f : 1.0f);
        const Colour light = active ? wood(0.91f, 0.867f, 0.773f) : wood(0.749f, 0.69f, 0.573f, a);
        const Colour dark = active ? wood(0.608f, 0.553f, 0.447f) : wood(0.478f, 0.431f, 0.345f, a);
        // Handles run from the top of the bar to the top of the band, never over it.
        const float bar_height = std::max(r.height - kBandHeight, 0.0f);
        // A 4 px half-black backing, faded by the same alpha, then a 2 px gradient core on top.
        fill_rounded_rect(painter, {h.x - 2.0f, r.y, 4.0f, bar_height}, BLACK.with_alpha(0.5f * a),
                          1.0f);
        painter.fill_box({{h.x - 1.0f, r.y, 2.0f, bar_height}, {}, {}},
                         vertical_gradient({{0.0f, light}, {1.0f, dark}}));
    }
}

} // namespace kelvar_ui::widgets
