#pragma once

// A frame's drawing kept as a list of commands, so that it can be compared
// with the previous frame's before anything is rasterised: every drawing
// command carries a fingerprint of what it draws and the window area it can
// touch (its bounds within the clip layers it was drawn in). The damage
// between two lists is the area of the commands that are in one and not in
// the other; replaying a list onto another painter limited to that area
// repaints only what changed.
//
// Persistent shape frames (kept in a widget's `ShapeCache`) are kept by
// reference, so that a back end's rendition of them is reused: a list must be
// replayed before the widget states it was painted from change.

#include "platform/gui_toolkit/painter.hpp"
#include "platform/gui_toolkit/shape.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::gui {

class TextEngine;

class DisplayList final : public Painter {
public:
    // What one drawing command draws and where, in window coordinates.
    struct Mark {
        std::uint64_t fingerprint = 0;
        Rect bounds;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    // Text bounds are measured with the engine when one is given, else the
    // text's clip stands for them.
    explicit DisplayList(Size window, TextEngine* text = nullptr);
    ~DisplayList() override;
    DisplayList(DisplayList&&) noexcept;
    DisplayList& operator=(DisplayList&&) noexcept;

    // Room for this many commands (a frame is about as long as the last one).
    void reserve(std::size_t commands);

    void fill_box(const PaintBox& box, const Background& background) override;
    void fill_text(const TextRun& run, const Rect& clip) override;
    void draw_frame(const ShapeFrame& frame) override;
    void push_clip(const Rect& bounds) override;
    void pop_clip() override;
    void push_translation(Point offset) override;
    void pop_translation() override;

    std::size_t command_count() const;
    // One mark per drawing command, in drawing order.
    const std::vector<Mark>& marks() const { return marks_; }

    // Draws the list again. With `only`, commands that touch none of the
    // rectangles (window coordinates) are left out.
    void replay(Painter& target, std::span<const Rect> only = {}) const;

private:
    struct Command;
    Rect clip() const { return clips_.back(); }
    Point offset() const { return offsets_.back(); }
    void mark(std::uint64_t fingerprint, const Rect& window_bounds);

    TextEngine* text_;
    std::vector<Command> commands_;
    std::vector<Mark> marks_;
    std::vector<Rect> clips_;        // window coordinates
    std::vector<Point> offsets_;     // accumulated translations
    std::vector<bool> clip_entries_; // per push: a clip (true) or a translation
};

// The area that differs between two frames: the bounds of every mark that is
// in one list and not in the other (as many times as it occurs), merged into
// at most `max_rects` rectangles. Empty when the frames draw the same.
std::vector<Rect> damaged_area(std::span<const DisplayList::Mark> before,
                               std::span<const DisplayList::Mark> after,
                               std::size_t max_rects = 12);

// Merges rectangles that overlap (or lie within `gap` of each other) until
// at most `max_rects` remain, joining the pair that adds the least area first.
std::vector<Rect> merge_rects(std::vector<Rect> rects, std::size_t max_rects, float gap = 2.0f);

} // namespace platform::gui
