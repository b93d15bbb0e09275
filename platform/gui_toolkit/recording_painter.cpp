/*
 * Records each drawing call as one RecordedCommand in call order, moving its coordinates by the
 * running offset so that every entry is in window coordinates. Clips and translations share one
 * offset stack: a translation pushes the summed offset, and a clip pushes the current offset
 * unchanged, so that pop_clip and pop_translation each remove one entry. Tests read the whole log
 * or a copy filtered by command type.
 */
#include "platform/gui_toolkit/recording_painter.hpp"

namespace platform::gui {
namespace {

// Copies the commands holding alternative T, keeping their recorded order; other alternatives are
// skipped.
template <class T>
std::vector<T> only(const std::vector<RecordedCommand>& commands) {
    std::vector<T> out;
    for (const RecordedCommand& c : commands) {
        if (const T* t = std::get_if<T>(&c)) {
            out.push_back(*t);
        }
    }
    return out;
}

} // namespace

void RecordingPainter::fill_box(const PaintBox& box, const Background& background) {
    // Only the bounds move; border and shadow sizes and offsets are recorded as given.
    PaintBox moved = box;
    moved.bounds = box.bounds.translated(offset());
    commands_.push_back(RecordedBox{moved, background});
}

void RecordingPainter::fill_text(const TextRun& run, const Rect& clip) {
    // The text is copied into a std::string because the run's string_view need not outlive the
    // call; the anchor and the clip both move by the same offset.
    commands_.push_back(RecordedText{std::string(run.text), run.font, run.size, run.line_height,
                                     run.position + offset(), run.horizontal, run.vertical,
                                     run.colour, clip.translated(offset())});
}

void RecordingPainter::draw_frame(const ShapeFrame& frame) {
    commands_.push_back(RecordedFrame{frame.bounds().translated(offset()),
                                      frame.operations().size(), frame.operations(),
                                      frame.persistent()});
}

void RecordingPainter::push_clip(const Rect& bounds) {
    // Clips record no drawing, only the translated rectangle; the offset is pushed again unchanged
    // so that the matching pop_clip, which pops the stack, leaves the offset where it was.
    commands_.emplace_back(std::in_place_type<RecordedClip>,
                           RecordedClip{bounds.translated(offset()), false});
    offsets_.push_back(offset());
}

void RecordingPainter::pop_clip() {
    commands_.emplace_back(std::in_place_type<RecordedClip>, RecordedClip{{}, true});
    // The empty check makes an unmatched pop record its marker without touching the stack.
    if (!offsets_.empty()) {
        offsets_.pop_back();
    }
}

void RecordingPainter::push_translation(Point offset_by) {
    // Offsets accumulate: pushing (10, 5) and then (3, 0) makes later commands move by (13, 5).
    // Nothing is recorded.
    offsets_.push_back(offset() + offset_by);
}

void RecordingPainter::pop_translation() {
    if (!offsets_.empty()) {
        offsets_.pop_back();
    }
}

std::vector<RecordedText> RecordingPainter::texts() const {
    return only<RecordedText>(commands_);
}
std::vector<RecordedBox> RecordingPainter::boxes() const {
    return only<RecordedBox>(commands_);
}
std::vector<RecordedFrame> RecordingPainter::frames() const {
    return only<RecordedFrame>(commands_);
}

} // namespace platform::gui
