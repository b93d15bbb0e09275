// Where the zone bar puts its handles, zone texts and channel boxes, what the
// pointer hits, and the channel step.

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/widgets/zone_bar.hpp"
#include "platform/gui_toolkit/text/text_engine.hpp"
#include "platform/gui_toolkit/text/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvar_ui::widgets {

using namespace platform::gui;
using platform::params::IntegerParameter;

namespace {

constexpr float kNameSize = 10.5f;
constexpr float kTextSize = 11.0f;
constexpr float kParkedOffset = 12.0f; // a parked handle sits this far right of the one before
constexpr float kZoneGap = 2.0f;       // between a zone's span and its boundary
constexpr float kTextInset = 8.0f;
constexpr float kTextGap = 8.0f;
constexpr float kBoxGap = 4.0f;
constexpr float kHandleReach = 6.0f; // a handle is hit this far either side
// A channel box is sized from an estimate of its text, so that stepping does
// not move it about: a fixed part and 0.6 of the size per character.
constexpr float kBoxBaseWidth = 26.0f;
constexpr float kBoxHeight = 16.0f;
constexpr float kBandHeight = 3.0f;

std::int32_t current(const ParamHandle& param) {
    const IntegerParameter* p = param.as_integer();
    return p ? p->base_value() : 0;
}

} // namespace

KeyZone KeyZone::make(std::uint8_t low, std::uint8_t high, std::string name) {
    KeyZone zone;
    zone.name = std::move(name);
    zone.low = std::min(low, high);
    zone.high = std::max(low, high);
    return zone;
}

std::vector<ZoneTextWidths> ZoneBar::measure_texts(TextEngine& text) const {
    std::vector<ZoneTextWidths> widths;
    widths.reserve(zones_.size());
    for (const KeyZone& z : zones_) {
        ZoneTextWidths w;
        w.name = text.width(z.name, theme::FONT_UI_SEMIBOLD, kNameSize);
        w.range = text.width(note_range_text(z.low, z.high), theme::FONT_MONO, kTextSize);
        w.caption = z.caption ? text.width(*z.caption, theme::FONT_UI, kTextSize) : 0.0f;
        w.channel = z.channel ? text.width(z.channel->text, theme::FONT_UI, kTextSize) : 0.0f;
        widths.push_back(w);
    }
    return widths;
}

ZoneBarGeometry ZoneBarGeometry::of(const ZoneBar& bar, const Rect& rect,
                                    const std::vector<ZoneTextWidths>& widths) {
    ZoneBarGeometry g;
    g.keys = key_layout(rect, bar.range());
    const int low = g.keys.range.low, high = g.keys.range.high;
    g.centre_y = rect.y + (rect.height - kBandHeight) / 2.0f;

    // Handles: a handle that is off, or not above the last one placed on a
    // key, is parked beside the handle before it.
    std::int32_t previous_value = 0;
    float previous_x = rect.x;
    for (std::size_t i = 0; i < bar.handles().size(); ++i) {
        const SplitHandle& handle = bar.handles()[i];
        const std::int32_t v = current(handle.param);
        ZoneBarGeometry::Handle placed;
        placed.parked =
            (handle.off_value && *handle.off_value == v) || (i > 0 && v <= previous_value);
        if (placed.parked) {
            placed.x = previous_x + kParkedOffset;
        } else {
            placed.x = split_x(g.keys, std::clamp(v, low, high));
        }
        if (i == 0 || !placed.parked) {
            previous_value = v;
            previous_x = placed.x;
        }
        g.handles.push_back(placed);
    }

    for (std::size_t i = 0; i < bar.zones().size(); ++i) {
        const KeyZone& zone = bar.zones()[i];
        const ZoneTextWidths w = i < widths.size() ? widths[i] : ZoneTextWidths{};
        ZoneBarGeometry::Zone z;
        z.start = zone.low > low ? split_x(g.keys, zone.low) + kZoneGap : rect.x;
        z.end = zone.high < high ? split_x(g.keys, zone.high + 1) - kZoneGap : rect.x + rect.width;
        z.end = std::max(z.end, z.start);

        // The texts start clear of a parked handle at the zone's left edge.
        float t = z.start + kTextInset;
        for (const ZoneBarGeometry::Handle& h : g.handles) {
            if (h.parked && z.start < h.x && h.x < z.start + 20.0f) {
                t = std::max(t, h.x + 10.0f);
            }
        }
        z.name_x = t;
        z.range_x = z.name_x + w.name + kTextGap;
        z.caption_x = z.range_x + w.range + kTextGap;
        z.channel_x = zone.caption ? z.caption_x + w.caption + kTextGap : z.caption_x;
        z.box_x = zone.channel && !zone.channel->text.empty() ? z.channel_x + w.channel + kBoxGap
                                                              : z.channel_x;
        // Only when measuring happened for this zone: a box placed from
        // missing widths could cover the texts.
        if (zone.channel && zone.channel->param.valid() && i < widths.size()) {
            const float characters =
                float(count_code_points(zone.channel->param.parameter->display()));
            const float width = kBoxBaseWidth + 0.6f * kTextSize * characters;
            if (z.box_x + width <= z.end - kTextGap) {
                z.box = Rect{z.box_x, g.centre_y - kBoxHeight / 2.0f, width, kBoxHeight};
            }
        }
        g.zones.push_back(z);
    }
    return g;
}

ZoneBarHit zone_bar_hit(const ZoneBarGeometry& g, Point p) {
    const Rect& r = g.keys.rect;
    if (!(r.y <= p.y && p.y <= r.y + r.height)) {
        return {};
    }
    for (std::size_t i = 0; i < g.handles.size(); ++i) {
        if (std::abs(p.x - g.handles[i].x) <= kHandleReach) {
            return ZoneBarHit::handle(i);
        }
    }
    for (std::size_t i = 0; i < g.zones.size(); ++i) {
        if (g.zones[i].box && g.zones[i].box->contains(p)) {
            return ZoneBarHit::channel(i);
        }
    }
    return {};
}

void step_zone_channel(ParamEdits& out, const std::vector<KeyZone>& zones, std::size_t zone,
                       int delta, bool wrap) {
    if (zone >= zones.size() || !zones[zone].channel) {
        return;
    }
    const ParamHandle& param = zones[zone].channel->param;
    const IntegerParameter* p = param.as_integer();
    if (!p) {
        return;
    }
    const std::int64_t lo = p->range().min, hi = p->range().max;
    const std::int64_t v = p->base_value();
    std::int64_t t = v + delta;
    if (wrap) {
        t = t > hi ? lo : (t < lo ? hi : t);
    } else {
        t = std::min(std::max(t, lo), hi);
    }
    out.push_back(ParamEdit::begin(param));
    if (t != v) {
        out.push_back(ParamEdit::set(param, p->range().normalize(std::int32_t(t))));
    }
    out.push_back(ParamEdit::end(param));
}

std::int32_t ZoneBar::drag_target(const ZoneBarGeometry& g, std::size_t handle, float x) const {
    const int low = g.keys.range.low, high = g.keys.range.high;
    int note = low;
    float best = 0.0f;
    for (int n = low + 1; n <= high; ++n) {
        const float d = std::abs(split_x(g.keys, n) - x);
        if (n == low + 1 || d < best) {
            best = d;
            note = n;
        }
    }
    if (handle > 0) {
        // Never onto or below the handle before it: the split turns off, or
        // stays one note above.
        const std::int32_t previous = current(handles_[handle - 1].param);
        if (note <= previous) {
            const std::optional<std::int32_t> off = handles_[handle].off_value;
            if (off) {
                return *off;
            }
            return previous < std::numeric_limits<std::int32_t>::max() ? previous + 1 : previous;
        }
    }
    return note;
}

} // namespace kelvar_ui::widgets
