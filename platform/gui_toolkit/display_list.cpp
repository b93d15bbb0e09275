/*
 * Records paint commands so that they can be replayed onto a Painter later, and records alongside
 * each drawing command a mark: a fingerprint of what it draws and its clipped bounds in window
 * coordinates. A stack of clips and offsets follows the push and pop calls while recording, so
 * both fingerprints and bounds reflect where the drawing lands on the window. damaged_area
 * compares two frames' marks and returns, as a few merged rectangles from merge_rects, the bounds
 * of the marks that appear in only one of them. replay can skip drawing commands whose marks miss
 * the given rectangles, but it always replays clip and translation commands, so the target's stack
 * stays balanced.
 */
#include "platform/gui_toolkit/display_list.hpp"

#include "platform/gui_toolkit/text/text_engine.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <variant>

namespace platform::gui {
namespace {

// A 64-bit mix over the values that decide what a command draws, a word at
// a time (a multiply and a shift per word).
class Fingerprint {
public:
    void word(std::uint64_t v) {
        // Each word is XORed in, multiplied by a constant, and then has its high bits folded down,
        // so the result depends on the order of the words.
        hash_ = (hash_ ^ v) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 29;
    }
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        // The length goes in first, so inputs that differ only by trailing zero bytes still hash
        // differently.
        word(size);
        for (; size >= 8; size -= 8, p += 8) {
            std::uint64_t v = 0;
            std::memcpy(&v, p, 8);
            word(v);
        }
        // The tail is zero-padded into one more word; e.g. 11 bytes give the length word, one full
        // word, and a 3-byte remainder. At a length that is a multiple of 8, the remainder is a
        // zero word.
        std::uint64_t rest = 0;
        std::memcpy(&rest, p, size);
        word(rest);
    }
    // Hashes the float's bit pattern, so 0.0 and -0.0 give different fingerprints.
    void number(float v) { word(std::bit_cast<std::uint32_t>(v)); }
    void point(Point p) {
        number(p.x);
        number(p.y);
    }
    void rect(const Rect& r) {
        number(r.x);
        number(r.y);
        number(r.width);
        number(r.height);
    }
    void colour(const Colour& c) {
        number(c.r);
        number(c.g);
        number(c.b);
        number(c.a);
    }
    void stops(const GradientStops& s) {
        // Only the stops in use are hashed, after their count; unused array slots do not matter.
        word(s.count);
        for (const ColourStop& stop : s) {
            number(stop.offset);
            colour(stop.colour);
        }
    }
    void background(const Background& b) {
        // The variant index goes in first, so a colour and a gradient cannot collide through their
        // field values alone.
        word(b.index());
        if (const auto* c = std::get_if<Colour>(&b)) {
            colour(*c);
        } else {
            const Gradient& g = std::get<Gradient>(b);
            number(g.angle);
            stops(g.stops);
        }
    }
    void paint(const Paint& p) {
        word(p.index());
        if (const auto* c = std::get_if<Colour>(&p)) {
            colour(*c);
        } else {
            const LinearGradient& g = std::get<LinearGradient>(p);
            point(g.start);
            point(g.end);
            stops(g.stops);
        }
    }
    void radii(const CornerRadii& r) {
        number(r.top_left);
        number(r.top_right);
        number(r.bottom_right);
        number(r.bottom_left);
    }
    void path(const ShapePath& path) {
        word(path.segments().size());
        for (const ShapePath::Segment& s : path.segments()) {
            word(static_cast<std::uint64_t>(s.verb));
            point(s.p);
            number(s.radius);
            number(s.start);
            number(s.end);
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// Room a glyph may take beyond its line box, as a share of the size.
constexpr float kGlyphOverhang = 0.5f;

// The smallest rectangle covering both.
Rect bounding(const Rect& a, const Rect& b) {
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.right(), b.right()) - left,
            std::max(a.bottom(), b.bottom()) - top};
}

float area(const Rect& r) {
    return r.width * r.height;
}

// What a frame's operations draw, wherever the frame stands.
std::uint64_t drawing_fingerprint(const ShapeFrame& frame) {
    // The frame's position is not part of this; draw_frame adds its bounds separately. The tag
    // words 10 + rule and 20 keep fill data from being confused with stroke data.
    Fingerprint f;
    for (const ShapeFrame::Operation& op : frame.operations()) {
        f.path(op.path);
        if (op.fill) {
            f.word(10 + static_cast<std::uint64_t>(op.fill->rule));
            f.paint(op.fill->paint);
        }
        if (op.stroke) {
            f.word(20);
            f.paint(op.stroke->paint);
            f.number(op.stroke->width);
            // Packs the cap and the join into one word.
            f.word(static_cast<std::uint64_t>(op.stroke->cap) * 4 +
                   static_cast<std::uint64_t>(op.stroke->join));
            for (float d : op.stroke->dash) {
                f.number(d);
            }
            f.number(op.stroke->dash_offset);
        }
    }
    return f.value();
}

// A cached frame's drawing does not change while it is cached: computed once.
std::uint64_t drawing_fingerprint_memo(const ShapeFrame& frame) {
    // The memo is stored on the frame itself; it is only reached for persistent frames.
    std::optional<std::uint64_t>& memo = frame.fingerprint_memo();
    if (!memo) {
        memo = drawing_fingerprint(frame);
    }
    return *memo;
}

} // namespace

// Every kind of command shares this one struct, and each kind uses only the fields it needs.
struct DisplayList::Command {
    enum class Kind : std::uint8_t {
        Box,
        Text,
        Frame,
        PushClip,
        PopClip,
        PushTranslation,
        PopTranslation
    };
    Kind kind = Kind::Box;
    // The index of the command's mark in marks_; clip and translation commands have no mark and do
    // not use it.
    std::size_t mark = 0; // drawing commands: their mark
    PaintBox box;
    Background background;
    std::string text;
    // run.text is set again from `text` at replay, because the recorded view may not outlive the
    // caller's string.
    TextRun run; // its text points into `text` at replay
    Rect rect;   // a text's clip, a pushed clip
    Point point; // a pushed translation
    const ShapeFrame* kept = nullptr;
    std::shared_ptr<ShapeFrame> copy;
};

std::size_t DisplayList::command_count() const {
    return commands_.size();
}

void DisplayList::reserve(std::size_t commands) {
    // Each drawing command adds one mark, so both vectors grow together.
    commands_.reserve(commands);
    marks_.reserve(commands);
}

DisplayList::DisplayList(Size window, TextEngine* text) : text_(text) {
    // The base entries are the window's clip and a zero offset; the pops never remove these.
    clips_.push_back({0.0f, 0.0f, window.width, window.height});
    offsets_.push_back({});
}

DisplayList::~DisplayList() = default;
DisplayList::DisplayList(DisplayList&&) noexcept = default;
DisplayList& DisplayList::operator=(DisplayList&&) noexcept = default;

void DisplayList::mark(std::uint64_t fingerprint, const Rect& window_bounds) {
    Fingerprint f;
    f.word(fingerprint);
    // The same drawing in another clip layer draws other pixels.
    f.rect(clip());
    marks_.push_back({f.value(), window_bounds.intersection(clip())});
}

void DisplayList::fill_box(const PaintBox& box, const Background& background) {
    Command c;
    c.kind = Command::Kind::Box;
    c.box = box;
    c.background = background;
    c.mark = marks_.size();
    Fingerprint f;
    f.word(1);
    // The bounds are hashed after translation, so the same box drawn at another place counts as
    // different.
    f.rect(box.bounds.translated(offset()));
    f.background(background);
    f.colour(box.border.colour);
    f.number(box.border.width);
    f.radii(box.border.radius);
    f.colour(box.shadow.colour);
    f.point(box.shadow.offset);
    f.number(box.shadow.blur_radius);
    // A shadow reaches beyond the box as far as the painters draw it.
    const float reach = box.shadow.colour.a > 0.0f ? box.shadow.blur_radius * 2.0f +
                                                         std::max(std::abs(box.shadow.offset.x),
                                                                  std::abs(box.shadow.offset.y))
                                                   : 0.0f;
    mark(f.value(), box.bounds.expanded(reach).translated(offset()));
    commands_.push_back(std::move(c));
}

void DisplayList::fill_text(const TextRun& run, const Rect& text_clip) {
    Command c;
    c.kind = Command::Kind::Text;
    // The text is copied because the run only holds a view of it.
    c.text = std::string(run.text);
    c.run = run;
    c.rect = text_clip;
    c.mark = marks_.size();
    Fingerprint f;
    f.word(2);
    f.bytes(c.text.data(), c.text.size());
    f.bytes(run.font.family.data(), run.font.family.size());
    f.word(static_cast<std::uint64_t>(run.font.weight));
    f.number(run.size);
    f.number(run.line_height);
    f.point(run.position + offset());
    f.word(static_cast<std::uint64_t>(run.horizontal) * 4 +
           static_cast<std::uint64_t>(run.vertical));
    f.colour(run.colour);
    f.rect(text_clip.translated(offset()));
    Rect bounds = text_clip;
    // With no text engine, or with empty text, the bounds fall back to the whole text clip.
    if (text_ != nullptr && !run.text.empty()) {
        const float width = text_->width(run.text, run.font, run.size);
        // The anchor is moved back by none, half or all of the width; e.g. a 40 px line centred at
        // x 100 starts at 80.
        const float left = run.position.x - (run.horizontal == Alignment::Start    ? 0.0f
                                             : run.horizontal == Alignment::Centre ? width / 2.0f
                                                                                   : width);
        const float top =
            run.position.y - (run.vertical == Alignment::Start    ? 0.0f
                              : run.vertical == Alignment::Centre ? run.line_height / 2.0f
                                                                  : run.line_height);
        const Rect line{left, top, width, run.line_height};
        // The line is widened by half the size on every side for glyph overhang, then limited to
        // the text clip.
        bounds = line.expanded(run.size * kGlyphOverhang).intersection(text_clip);
    }
    mark(f.value(), bounds.translated(offset()));
    commands_.push_back(std::move(c));
}

void DisplayList::draw_frame(const ShapeFrame& frame) {
    Command c;
    c.kind = Command::Kind::Frame;
    c.mark = marks_.size();
    // Persistent frames are kept by reference; others are copied with every fill and stroke, so
    // that replay does not depend on the caller's frame.
    if (frame.persistent()) {
        c.kept = &frame;
    } else {
        auto copy = std::make_shared<ShapeFrame>(frame.bounds());
        copy->set_quick_edges(frame.quick_edges());
        for (const ShapeFrame::Operation& op : frame.operations()) {
            if (op.fill) {
                copy->fill(op.path, *op.fill);
            }
            if (op.stroke) {
                copy->stroke(op.path, *op.stroke);
            }
        }
        c.copy = std::move(copy);
    }
    Fingerprint f;
    // Tag 3 or 4, so toggling quick edges changes the fingerprint.
    f.word(frame.quick_edges() ? 4 : 3);
    f.rect(frame.bounds().translated(offset()));
    f.word(frame.persistent() ? drawing_fingerprint_memo(frame) : drawing_fingerprint(frame));
    mark(f.value(), frame.bounds().translated(offset()));
    commands_.push_back(std::move(c));
}

void DisplayList::push_clip(const Rect& bounds) {
    Command c;
    c.kind = Command::Kind::PushClip;
    c.rect = bounds;
    commands_.push_back(std::move(c));
    // The stored clip is in window coordinates: the current clip intersected with the translated
    // bounds. The command keeps the raw bounds for the target to apply.
    clips_.push_back(clip().intersection(bounds.translated(offset())));
    // Clips and offsets are pushed in pairs, and both pops remove one pair, so either pop undoes
    // either push.
    offsets_.push_back(offset());
}

void DisplayList::pop_clip() {
    Command c;
    c.kind = Command::Kind::PopClip;
    commands_.push_back(std::move(c));
    // An unmatched pop is still recorded for the target, but the stack never drops below its base
    // entry.
    if (clips_.size() > 1) {
        clips_.pop_back();
        offsets_.pop_back();
    }
}

void DisplayList::push_translation(Point offset_by) {
    Command c;
    c.kind = Command::Kind::PushTranslation;
    c.point = offset_by;
    commands_.push_back(std::move(c));
    clips_.push_back(clip());
    offsets_.push_back(offset() + offset_by);
}

void DisplayList::pop_translation() {
    Command c;
    c.kind = Command::Kind::PopTranslation;
    commands_.push_back(std::move(c));
    if (clips_.size() > 1) {
        clips_.pop_back();
        offsets_.pop_back();
    }
}

void DisplayList::replay(Painter& target, std::span<const Rect> only) const {
    const auto wanted = [&](const Command& c) {
        // An empty list of rectangles replays everything.
        if (only.empty()) {
            return true;
        }
        const Rect& b = marks_[c.mark].bounds;
        return std::any_of(only.begin(), only.end(),
                           [&](const Rect& r) { return r.intersects(b); });
    };
    for (const Command& c : commands_) {
        switch (c.kind) {
        case Command::Kind::Box:
            if (wanted(c)) {
                target.fill_box(c.box, c.background);
            }
            break;
        case Command::Kind::Text:
            if (wanted(c)) {
                TextRun run = c.run;
                run.text = c.text;
                target.fill_text(run, c.rect);
            }
            break;
        case Command::Kind::Frame:
            if (wanted(c)) {
                target.draw_frame(c.kept != nullptr ? *c.kept : *c.copy);
            }
            break;
        // Clip and translation commands are always replayed, even when every drawing command
        // inside them is skipped.
        case Command::Kind::PushClip:
            target.push_clip(c.rect);
            break;
        case Command::Kind::PopClip:
            target.pop_clip();
            break;
        case Command::Kind::PushTranslation:
            target.push_translation(c.point);
            break;
        case Command::Kind::PopTranslation:
            target.pop_translation();
            break;
        }
    }
}

std::vector<Rect> merge_rects(std::vector<Rect> rects, std::size_t max_rects, float gap) {
    // Drops empty rectangles; the negated test also drops NaN sizes.
    std::erase_if(rects, [](const Rect& r) { return !(r.width > 0.0f && r.height > 0.0f); });
    // Join every pair that touches, until none does.
    for (bool joined = true; joined;) {
        joined = false;
        // The scan starts over after each join, because erasing shifts the indices and a grown
        // rectangle may now touch earlier ones.
        for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (rects[i].expanded(gap).intersects(rects[j])) {
                    rects[i] = bounding(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
    // A max_rects of 0 is treated as 1. While there are too many rectangles, the pair whose
    // bounding box adds the least uncovered area is merged; on a tie, the first pair found is
    // kept.
    while (rects.size() > std::max<std::size_t>(max_rects, 1)) {
        std::size_t best_i = 0;
        std::size_t best_j = 1;
        float best = INFINITY;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const float added =
                    area(bounding(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (added < best) {
                    best = added;
                    best_i = i;
                    best_j = j;
                }
            }
        }
        rects[best_i] = bounding(rects[best_i], rects[best_j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_j));
    }
    return rects;
}

std::vector<Rect> damaged_area(std::span<const DisplayList::Mark> before,
                               std::span<const DisplayList::Mark> after, std::size_t max_rects) {
    // A strict order over the fingerprint and then the bounds, so that identical marks sort next
    // to each other.
    const auto order = [](const DisplayList::Mark& a, const DisplayList::Mark& b) {
        if (a.fingerprint != b.fingerprint) {
            return a.fingerprint < b.fingerprint;
        }
        if (a.bounds.x != b.bounds.x) {
            return a.bounds.x < b.bounds.x;
        }
        if (a.bounds.y != b.bounds.y) {
            return a.bounds.y < b.bounds.y;
        }
        if (a.bounds.width != b.bounds.width) {
            return a.bounds.width < b.bounds.width;
        }
        return a.bounds.height < b.bounds.height;
    };
    std::vector<DisplayList::Mark> old_marks(before.begin(), before.end());
    std::vector<DisplayList::Mark> new_marks(after.begin(), after.end());
    std::sort(old_marks.begin(), old_marks.end(), order);
    std::sort(new_marks.begin(), new_marks.end(), order);
    std::vector<Rect> changed;
    std::size_t i = 0;
    std::size_t j = 0;
    // A sorted merge that keeps the symmetric difference: equal marks cancel one for one. For
    // example, if a mark appears twice before and once after, one copy's bounds are reported. A
    // moved box has a changed fingerprint, so both its old and its new bounds are reported.
    while (i < old_marks.size() || j < new_marks.size()) {
        if (j == new_marks.size() || (i < old_marks.size() && order(old_marks[i], new_marks[j]))) {
            changed.push_back(old_marks[i++].bounds);
        } else if (i == old_marks.size() || order(new_marks[j], old_marks[i])) {
            changed.push_back(new_marks[j++].bounds);
        } else {
            ++i;
            ++j;
        }
    }
    return merge_rects(std::move(changed), max_rects);
}

} // namespace platform::gui
