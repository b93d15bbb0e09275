#pragma once

// A painter that records what it is asked to draw, in window coordinates, so
// that tests can check painting without pixels.

#include "platform/gui_toolkit/painter.hpp"
#include "platform/gui_toolkit/shape.hpp"

#include <string>
#include <variant>
#include <vector>

namespace platform::gui {

struct RecordedBox {
    PaintBox box; // bounds translated to window coordinates
    Background background;
};

struct RecordedText {
    std::string text;
    FontFace font;
    float size = 0.0f;
    float line_height = 0.0f;
    Point position; // window coordinates
    Alignment horizontal = Alignment::Start;
    Alignment vertical = Alignment::Start;
    Colour colour;
    Rect clip;
};

struct RecordedFrame {
    Rect bounds; // window coordinates
    std::size_t operation_count = 0;
    std::vector<ShapeFrame::Operation> operations;
    bool persistent = false;
};

struct RecordedClip {
    Rect bounds; // window coordinates, or a pop when `pop` is set
    bool pop = false;
};

using RecordedCommand = std::variant<RecordedBox, RecordedText, RecordedFrame, RecordedClip>;

class RecordingPainter final : public Painter {
public:
    void fill_box(const PaintBox& box, const Background& background) override;
    void fill_text(const TextRun& run, const Rect& clip) override;
    void draw_frame(const ShapeFrame& frame) override;
    void push_clip(const Rect& bounds) override;
    void pop_clip() override;
    void push_translation(Point offset) override;
    void pop_translation() override;

    const std::vector<RecordedCommand>& commands() const { return commands_; }
    std::vector<RecordedText> texts() const;
    std::vector<RecordedBox> boxes() const;
    std::vector<RecordedFrame> frames() const;
    void clear() { commands_.clear(); }

private:
    Point offset() const { return offsets_.empty() ? Point{} : offsets_.back(); }
    std::vector<RecordedCommand> commands_;
    std::vector<Point> offsets_;
};

} // namespace platform::gui
