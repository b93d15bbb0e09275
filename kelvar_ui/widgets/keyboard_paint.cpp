// The keyboard's look: ivory keys with a lip, black keys with a face over a
// darker body, pressed keys in the accent colour, letters and octave captions.
// The keys at rest are drawn once into a cached bed; each paint blits it and
// draws the few pressed and hovered keys again, each with what lies around it.

#include "kelvar_ui/theme/box_paths.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/keyboard.hpp"
#include "platform/gui_toolkit/text/utf8.hpp"

#include <algorithm>
#include <functional>
#include <string>

namespace kelvar_ui::widgets {

using namespace platform::gui;
using namespace theme;

namespace {

constexpr float kCaptionSize = 9.0f;
// Captions only fit on keys at least this wide, on a keyboard at least this high.
constexpr float kCaptionMinKeyWidth = 15.0f;
constexpr float kCaptionMinHeight = 44.0f;
constexpr float kWhiteLip = 4.0f;
constexpr float kShadowDepth = 7.0f;

// Where a box goes: the painter, or the cached bed.
using BoxFill = std::function<void(const Rect&, CornerRadii, const Background&)>;

struct KeyLook {
    bool pressed = false;
    bool hovered = false;
};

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

CornerRadii bottom_rounded(float r) {
    return {0.0f, 0.0f, r, r};
}

void white_key(const BoxFill& fill, const KeyLayout& keys, int n, KeyLook look, Colour accent) {
    const Rect& b = keys.rect;
    const float kx = keys.key_x(n) + 0.5f;
    const float kw = std::max(keys.white_width - 1.0f, 0.0f);
    if (look.pressed) {
        fill({kx, b.y, kw, std::max(b.height - 1.0f, 0.0f)}, bottom_rounded(3.0f),
             down(scale_rgb(accent, 0.78f), accent));
        return;
    }
    const float d = look.hovered ? 0.05f : 0.0f;
    fill({kx, b.y, kw, b.height}, bottom_rounded(3.0f), grey(0.62f, 0.65f, 0.69f));
    fill({kx, b.y, kw, std::max(b.height - kWhiteLip, 0.0f)}, bottom_rounded(1.0f),
         down(grey(0.74f + d, 0.76f + d, 0.79f + d), grey(0.86f + d, 0.875f + d, 0.89f + d)));
}

// The shadow along the top edge, over the white keys from x across width.
void top_shadow(const BoxFill& fill, const KeyLayout& keys, float x, float width) {
    fill({x, keys.rect.y, width, kShadowDepth}, {}, down(BLACK.with_alpha(0.45f), CLEAR));
}

// The face of a black key: inset from the body's sides, above its lip.
Rect black_face(const KeyLayout& keys, int n, bool pressed) {
    const float e = std::max(0.12f * keys.black_width, 1.5f);
    const float lip = pressed ? 2.5f : 6.0f;
    return {keys.key_x(n) + e, keys.rect.y, std::max(keys.black_width - 2.0f * e, 0.0f),
            std::max(keys.black_height - lip, 0.0f)};
}

void black_key(const BoxFill& fill, const KeyLayout& keys, int n, KeyLook look, Colour accent) {
    const float bx = keys.key_x(n), bw = keys.black_width, bh = keys.black_height;
    const float y = keys.rect.y;
    const float d = !look.pressed && look.hovered ? 0.06f : 0.0f;
    const Gradient body = look.pressed
                              ? down(scale_rgb(accent, 0.35f), scale_rgb(accent, 0.5f))
                              : down(grey(0.06f, 0.065f, 0.075f), grey(0.1f, 0.11f, 0.12f));
    const Gradient face = look.pressed ? down(scale_rgb(accent, 0.75f), accent)
                                       : down(grey(0.12f + d, 0.13f + d, 0.15f + d),
                                              grey(0.2f + d, 0.215f + d, 0.235f + d));
    fill({bx - 1.0f, y, bw + 2.0f, bh + 1.0f}, bottom_rounded(3.0f), WELL_FILL);
    fill({bx, y, bw, bh}, bottom_rounded(2.5f), body);
    fill(black_face(keys, n, look.pressed), bottom_rounded(2.0f), face);
}

void caption(Painter& p, const PaintContext& context, const std::string& text, float x, float y,
             Colour colour) {
    draw_text(p, text, FONT_MONO, Alignment::Centre, context.viewport, kCaptionSize, x, y, colour);
}

} // namespace

void OnScreenKeyboard::paint(const WidgetState& state, Painter& painter,
                             const PaintContext& context, Layout layout,
                             PointerState pointer) const {
    const KeyboardState& s = state.as<KeyboardState>();
    const Rect b = layout.bounds();
    const KeyLayout keys = layout_of(b);
    const int low = keys.range.low, high = keys.range.high;
    // -1: no key under the pointer.
    int hovered = -1;
    if (pointer.position) {
        if (std::optional<std::uint8_t> n = key_at_point(keys, *pointer.position)) {
            hovered = *n;
        }
    }
    auto look = [&](int n) { return KeyLook{is_pressed(s, std::uint8_t(n)), n == hovered}; };

    // The keys at rest; a black key at either end may stand out half its width.
    if (s.key_bed_range != keys.range) {
        s.key_bed.clear();
        s.key_bed_range = keys.range;
    }
    const float overhang = keys.black_width / 2.0f + 1.0f;
    const Rect bed_bounds{b.x - overhang, b.y, b.width + 2.0f * overhang, b.height + 1.0f};
    painter.draw_frame(s.key_bed.draw(bed_bounds, [&](ShapeFrame& frame) {
        const BoxFill into_bed = [&frame](const Rect& r, CornerRadii radii, const Background& bg) {
            fill_box_in(frame, r, radii, bg);
        };
        into_bed(b, bottom_rounded(3.0f), WELL_FILL);
        for (int n = low; n <= high; ++n) {
            if (!is_black_key(n)) {
                white_key(into_bed, keys, n, {}, accent_);
            }
        }
        top_shadow(into_bed, keys, b.x, b.width);
        for (int n = low; n <= high; ++n) {
            if (is_black_key(n)) {
                black_key(into_bed, keys, n, {}, accent_);
            }
        }
    }));

    const BoxFill live = [&painter](const Rect& r, CornerRadii radii, const Background& bg) {
        painter.fill_box({r, {TRANSPARENT, 0.0f, radii}, {}}, bg);
    };
    // A pressed or hovered key is drawn with everything that lies in its
    // place, from the background up, clipped to that place: so no part of the
    // resting key shows past it, and the result is what a full repaint gives.
    auto redraw = [&](const Rect& place, int centre) {
        painter.with_clip_layer(place, [&] {
            live(b, bottom_rounded(3.0f), WELL_FILL);
            for (int n : {centre - 1, centre, centre + 1}) {
                if (n >= low && n <= high && !is_black_key(n)) {
                    white_key(live, keys, n, look(n), accent_);
                }
            }
            top_shadow(live, keys, place.x, place.width);
            for (int n : {centre - 1, centre, centre + 1}) {
                if (n >= low && n <= high && is_black_key(n)) {
                    black_key(live, keys, n, look(n), accent_);
                }
            }
        });
    };
    for (int n = low; n <= high; ++n) {
        const KeyLook l = look(n);
        if (!(l.pressed || l.hovered)) {
            continue;
        }
        if (is_black_key(n)) {
            // Its outline box, the widest part of a black key.
            redraw({keys.key_x(n) - 1.0f, b.y, keys.black_width + 2.0f, keys.black_height + 1.0f},
                   n);
        } else {
            redraw({keys.key_x(n), b.y, keys.white_width, b.height}, n);
        }
    }

    const bool captions = keys.white_width >= kCaptionMinKeyWidth && b.height >= kCaptionMinHeight;
    for (int n = low; captions && n <= high; ++n) {
        const bool pressed = is_pressed(s, std::uint8_t(n));
        const KeyCaption* c = caption_of(std::uint8_t(n));
        if (is_black_key(n)) {
            if (c) {
                const Rect face = black_face(keys, n, pressed);
                caption(painter, context, encode_utf8(c->character), face.centre().x,
                        face.bottom() - 7.2f,
                        pressed ? scale_rgb(accent_, 0.35f) : grey(0.55f, 0.58f, 0.62f));
            }
            continue;
        }
        const Colour colour = pressed ? scale_rgb(accent_, 0.4f) : grey(0.47f, 0.5f, 0.54f);
        const float kw = std::max(keys.white_width - 1.0f, 0.0f);
        const float cx = keys.key_x(n) + 0.5f + kw / 2.0f, cy = b.y + b.height - 11.2f;
        if (c) {
            caption(painter, context, encode_utf8(c->character), cx, cy, scale_rgb(colour, 0.7f));
        } else if (n % 12 == 0) {
            std::string octave = "C";
            octave += std::to_string(n / 12 - 1);
            caption(painter, context, octave, cx, cy, colour);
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
        live({left, b.y, keys.key_x(*last) + keys.key_width(*last) - keys.key_x(*first) - 1.0f,
              2.0f},
             {}, accent_.with_alpha(0.8f));
    }
}

} // namespace kelvar_ui::widgets
