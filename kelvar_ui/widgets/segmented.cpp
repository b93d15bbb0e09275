/*
 * Maps one discrete parameter onto a row of equal cells and turns clicks on them into parameter
 * edits. SegmentValues::of finds the highest cell index from the parameter's kind, and value_index
 * and cell_value convert between normalized values and cells. segment_rect and segment_at share
 * one geometry, so hit tests match the drawn cells. handle_event keeps the hovered cell in
 * SegmentedState on moves. On a press over a cell other than the value's, it emits a Begin/Set/End
 * group through select_segment and then captures the press.
 */
#include "kelvar_ui/widgets/segmented.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets {

using namespace platform::gui;
using platform::params::IntegerParameter;
using platform::params::SwitchParameter;

namespace {

constexpr float kInset = 2.0f; // between the track and the cells, and between cells
constexpr float kTwoPi = 6.2831855f;

// The nearest whole number (halves away from zero) of a normalized position
// on 0..last; NaN and negative positions give 0.
std::size_t nearest_cell(float position, std::size_t last) {
    // The negated test also sends NaN, which fails every comparison, to 0.
    if (!(position >= 0.0f)) {
        return 0;
    }
    // Clamping before the cast keeps large values in range; e.g. 2.7 with last 2 clamps to 2, and
    // 1.5 rounds to 2.
    const float rounded = std::round(std::min(position, float(last)));
    return std::min(std::size_t(rounded), last);
}

} // namespace

float sine_shape(float t) {
    // One sine period over t in 0..1, starting at 0 and rising first.
    return std::sin(kTwoPi * t);
}

float triangle_shape(float t) {
    // Only the fractional part counts, so 1.25 reads as 0.25. The shape rises 0..1 up to a
    // quarter, falls to -1 at three quarters, then rises back to 0.
    const float f = t - std::floor(t);
    if (f < 0.25f) {
        return 4.0f * f;
    }
    if (f < 0.75f) {
        return 2.0f - 4.0f * f;
    }
    return 4.0f * f - 4.0f;
}

SegmentValues SegmentValues::of(const ParamHandle& param) {
    // Any other kind, a switch included, keeps two cells. The final max also keeps last at 1 or
    // more, so cell_value never divides by zero; e.g. a choice of three variants gives 2.
    std::size_t n = 2;
    if (const auto* choice = param.as_choice()) {
        n = choice->variant_count();
    } else if (const auto* integer = param.as_integer()) {
        n = std::size_t(integer->step_count()) + 1;
    }
    return {std::max<std::size_t>(n, 2) - 1};
}

std::size_t SegmentValues::value_index(const ParamHandle& param) const {
    const float v = shown_normalized(param);
    if (param.as_switch()) {
        return nearest_cell(v, 1) != 0 ? 1 : 0;
    }
    // E.g. the value 3 on 1..4 is normalized to 2/3; times last 3 this is cell 2.
    return nearest_cell(v * float(last), last);
}

float SegmentValues::cell_value(const ParamHandle& param, std::size_t cell) const {
    if (param.as_switch()) {
        return cell != 0 ? 1.0f : 0.0f;
    }
    // Cells past last stand for the top value: cell 9 with last 3 gives 1.
    return float(std::min(cell, last)) / float(last);
}

Rect segment_rect(const Rect& bounds, std::size_t cells, std::size_t index) {
    // Zero cells count as one so the width never divides by zero.
    const float n = float(std::max<std::size_t>(cells, 1));
    // The track width minus two outer insets and n - 1 gaps, shared equally; on a narrow strip
    // this goes negative.
    const float width = (bounds.width - 2.0f * kInset - kInset * (n - 1.0f)) / n;
    return {bounds.x + kInset + float(index) * (width + kInset), bounds.y + kInset, width,
            bounds.height - 2.0f * kInset};
}

std::optional<std::size_t> segment_at(const Rect& bounds, std::size_t cells, Point p) {
    const float top = bounds.y + kInset;
    // The band is half-open, so the bottom inset row misses; NaN coordinates fail the test too.
    if (!(top <= p.y && p.y < top + (bounds.height - 2.0f * kInset))) {
        return std::nullopt;
    }
    // Negative cell widths leave every half-open range empty, so a narrow strip hits nothing.
    for (std::size_t i = 0; i < cells; ++i) {
        const Rect cell = segment_rect(bounds, cells, i);
        if (cell.x <= p.x && p.x < cell.x + cell.width) {
            return i;
        }
    }
    return std::nullopt;
}

void select_segment(ParamEdits& out, const ParamHandle& param, std::size_t cell) {
    if (!param.valid()) {
        return;
    }
    const SegmentValues values = SegmentValues::of(param);
    // For a valid parameter, Begin and End are always sent, even with no Set between them.
    out.push_back(ParamEdit::begin(param));
    if (const SwitchParameter* s = param.as_switch()) {
        const bool on = cell != 0;
        if (on != s->base_value()) {
            out.push_back(ParamEdit::set(param, on ? 1.0f : 0.0f));
        }
    } else if (const IntegerParameter* i = param.as_integer()) {
        // The cell's normalized value is turned into a whole number of the range, compared with
        // the base value, then sent normalized from that whole number.
        const std::int32_t target = i->range().unnormalize(values.cell_value(param, cell));
        if (target != i->base_value()) {
            out.push_back(ParamEdit::set(param, i->range().normalize(target)));
        }
    }
    out.push_back(ParamEdit::end(param));
}

SizeRules SegmentedSelector::measure() const {
    return {width_, SizeRule::fixed(height())};
}

LayoutNode SegmentedSelector::arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) {
    return LayoutNode::leaf(limits.resolve(width_, SizeRule::fixed(height()), {}));
}

std::size_t SegmentedSelector::shown(const SegmentValues& values) const {
    // Without an override, the parameter's own cell is drawn selected.
    if (!shown_index_) {
        return values.value_index(param_);
    }
    if (param_.as_switch()) {
        // An override collapses to 0 or 1 on a switch; for other kinds it is capped at last.
        return *shown_index_ != 0 ? 1 : 0;
    }
    return std::min(*shown_index_, values.last);
}

void SegmentedSelector::handle_event(WidgetState& widget_state, const UiEvent& event, Layout layout,
                                     PointerState pointer, EventSink<ParamEdit>& sink) {
    SegmentedState& s = widget_state.as<SegmentedState>();
    // Layout changes and the pointer leaving count as moves, so hover updates when the cells shift
    // under a still pointer.
    const bool move =
        event.kind == EventKind::PointerMoved || event.kind == EventKind::FingerMoved ||
        event.kind == EventKind::LayoutChanged || event.kind == EventKind::PointerLeft;
    const std::optional<Point> p =
        event.is_finger() ? std::optional<Point>(event.position) : pointer.position;
    // PointerLeft, or no known position, clears the hover.
    const std::optional<std::size_t> hit = p && event.kind != EventKind::PointerLeft
                                               ? segment_at(layout.bounds(), cells_.size(), *p)
                                               : std::nullopt;
    if (move) {
        if (hit != s.hovered) {
            s.hovered = hit;
            sink.request_redraw();
        }
        return;
    }
    const bool press = event.is_press(MouseButton::Left) || event.kind == EventKind::FingerPressed;
    if (press && hit) {
        // The press is compared with the parameter's value, not the shown cell. So a click on the
        // value's own cell sends nothing, even while another cell is drawn selected.
        if (*hit != SegmentValues::of(param_).value_index(param_)) {
            select_segment(sink.messages(), param_, *hit);
        }
        // Any press on a cell is captured, whether or not it sent edits.
        sink.capture();
    }
}

CursorShape SegmentedSelector::cursor_shape(const WidgetState&, Layout layout,
                                            PointerState pointer) const {
    // The hand shows only over a cell, not over gaps or insets.
    if (pointer.position && segment_at(layout.bounds(), cells_.size(), *pointer.position)) {
        return CursorShape::PointingHand;
    }
    return CursorShape::None;
}

} // namespace kelvar_ui::widgets
