// The keyboard's look: ivory keys with a lip, black keys with a face over a
// darker body, pressed keys in the accent colour, letters and octave captions.

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/keyboard.hpp"
#include "platform/gui_toolkit/text/utf8.hpp"

#include <algorithm>
#include <string>

namespace kelvar_ui::widgets {

using namespace platform::gui;
using namespace theme;

namespace {

constexpr float caption_size = 9.0f;
// Captions only fit on keys at least this wide, on a keyboard at least this high.
constexpr float caption_min_key_width = 15.0f;
constexpr float caption_min_height = 44.0f;
constexpr float white_lip = 4.0f;
constexpr float shadow_depth = 7.0f;

Colour grey(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

// RGB scaled, alpha kept.
Colour scale_rgb(Colour c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

Gradient down(Colour top, Colour bottom) {
    return vertical_gradient({{0.0f, top}, {1.0f, bottom}});
}

void fill(Painter& p, const Rect& r, CornerRadii radii, const Background& background) {
    p.fill_box({r, {TRANSPARENT, 0.0f, radii}, {}}, background);
}

CornerRadii bottom_rounded(float r) {
    return {0.0f, 0.0f, r, r};
}

void caption(Painter& p, const PaintContext& context, const std::string& text, float x, float y,
             Colour colour) {
    draw_text(p, text, FONT_MONO, Alignment::Centre, context.viewport, caption_size, x, y, colour);
}

} // namespace

void OnScreenKeyboard::paint(const WidgetState& state, Painter& painter,
                             const PaintContext& context, Layout layout,
                             PointerState pointer) const {
    const KeyboardState& s = state.as<KeyboardState>();
    const Rect b = layout.bounds();
    const KeyLayout keys = layout_of(b);
    const std::optional<std::uint8_t> hovered =
        pointer.position ? key_at_point(keys, *pointer.position) : std::nullopt;
    const bool captions =
        keys.white_width >= caption_min_key_width && b.height >= caption_min_height;
    const int low = keys.range.low, high = keys.range.high;

    fill(painter, b, bottom_rounded(3.0f), WELL_FILL);

    for (int n = low; n <= high; ++n) {
        if (is_black_key(n)) {
            continue;
        }
        const auto note = std::uint8_t(n);
        const float kx = keys.key_x(n) + 0.5f;
        const float kw = std::max(keys.white_width - 1.0f, 0.0f);
        const bool pressed = is_pressed(s, note);
        if (pressed) {
            fill(painter, {kx, b.y, kw, std::max(b.height - 1.0f, 0.0f)}, bottom_rounded(3.0f),
                 down(scale_rgb(accent_, 0.78f), accent_));
        } else {
            const float d = hovered == note ? 0.05f : 0.0f;
            fill(painter, {kx, b.y, kw, b.height}, bottom_rounded(3.0f), grey(0.62f, 0.65f, 0.69f));
            fill(painter, {kx, b.y, kw, std::max(b.height - white_lip, 0.0f)}, bottom_rounded(1.0f),
                 down(grey(0.74f + d, 0.76f + d, 0.79f + d),
                      grey(0.86f + d, 0.875f + d, 0.89f + d)));
        }
        if (!captions) {
            continue;
        }
        const Colour colour = pressed ? scale_rgb(accent_, 0.4f) : grey(0.47f, 0.5f, 0.54f);
        const float cx = kx + kw / 2.0f, cy = b.y + b.height - 11.2f;
        if (const KeyCaption* c = caption_of(note)) {
            caption(painter, context, encode_utf8(c->character), cx, cy, scale_rgb(colour, 0.7f));
        } else if (n % 12 == 0) {
            caption(painter, context, "C" + std::to_string(n / 12 - 1), cx, cy, colour);
        }
    }

    fill(painter, {b.x, b.y, b.width, shadow_depth}, {}, down(BLACK.with_alpha(0.45f), CLEAR));

    for (int n = low; n <= high; ++n) {
        if (!is_black_key(n)) {
            continue;
        }
        const auto note = std::uint8_t(n);
        const float bx = keys.key_x(n), bw = keys.black_width, bh = keys.black_height;
        const bool pressed = is_pressed(s, note);
        const float d = !pressed && hovered == note ? 0.06f : 0.0f;
        const Gradient body = pressed ? down(scale_rgb(accent_, 0.35f), scale_rgb(accent_, 0.5f))
                                      : down(grey(0.06f, 0.065f, 0.075f), grey(0.1f, 0.11f, 0.12f));
        const Gradient face = pressed ? down(scale_rgb(accent_, 0.75f), accent_)
                                      : down(grey(0.12f + d, 0.13f + d, 0.15f + d),
                                             grey(0.2f + d, 0.215f + d, 0.235f + d));
        const float lip = pressed ? 2.5f : 6.0f;
        const float e = std::max(0.12f * bw, 1.5f);
        const float face_height = std::max(bh - lip, 0.0f);
        fill(painter, {bx - 1.0f, b.y, bw + 2.0f, bh + 1.0f}, bottom_rounded(3.0f), WELL_FILL);
        fill(painter, {bx, b.y, bw, bh}, bottom_rounded(2.5f), body);
        fill(painter, {bx + e, b.y, std::max(bw - 2.0f * e, 0.0f), face_height},
             bottom_rounded(2.0f), face);
        if (!captions) {
            continue;
        }
        if (const KeyCaption* c = caption_of(note)) {
            caption(painter, context, encode_utf8(c->character), bx + e + (bw - 2.0f * e) / 2.0f,
                    b.y + face_height - 7.2f,
                    pressed ? scale_rgb(accent_, 0.35f) : grey(0.55f, 0.58f, 0.62f));
        }
    }

    // A strip over the keys the computer keyboard plays.
    std::optional<int> first, last;
    for (const KeyCaption& c : captions_) {
        if (c.note < low || c.note > high) {
            continue;
        }
        first = std::min(first.value_or(c.note), int(c.note));
        last = std::max(last.value_or(c.note), int(c.note));
    }
    if (first) {
        const float left = keys.key_x(*first) + 0.5f;
        fill(painter,
             {left, b.y, keys.key_x(*last) + keys.key_width(*last) - keys.key_x(*first) - 1.0f,
              2.0f},
             {}, accent_.with_alpha(0.8f));
    }
}

} // namespace kelvar_ui::widgets
