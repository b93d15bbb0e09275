#pragma once

// The segmented selector: a strip of cells bound to one discrete parameter
// (a choice: one cell per variant; an integer: one cell per whole value; a
// switch: off and on). A click on a cell sets the parameter to that cell's
// value in one gesture. Cells show a label, a label with a caption under it,
// or a small curve (a modulation shape).

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/param_gestures.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvar_ui::widgets {

// A cell's content: a label, or a curve from t in 0..1 to a value drawn
// between -1 and 1.
struct SegmentCell {
    std::string label;
    std::function<float(float)> curve;

    static SegmentCell text(std::string label) { return {std::move(label), {}}; }
    static SegmentCell shape(std::function<float(float)> curve) { return {{}, std::move(curve)}; }
    bool is_curve() const { return static_cast<bool>(curve); }
};

// The modulation shapes the chorus and flanger cells show.
float sine_shape(float t);
float triangle_shape(float t);

// How a parameter's value maps to cells and back.
struct SegmentValues {
    std::size_t last = 1; // m: the highest cell index that stands for its own value

    static SegmentValues of(const ParamHandle& param);
    // The cell of the parameter's current value.
    std::size_t value_index(const ParamHandle& param) const;
    // The normalized value a cell stands for.
    float cell_value(const ParamHandle& param, std::size_t cell) const;
};

// The cell at a point (a 2-pixel inset inside the track, 2 pixels between cells).
std::optional<std::size_t> segment_at(const platform::gui::Rect& bounds, std::size_t cells,
                                      platform::gui::Point p);
platform::gui::Rect segment_rect(const platform::gui::Rect& bounds, std::size_t cells,
                                 std::size_t index);

// Begin; Set when the cell's value differs from the current one; End.
void select_segment(ParamEdits& out, const ParamHandle& param, std::size_t cell);

// 48 segments of a curve across a w x h box centred on (cx, cy).
void segment_icon_curve(platform::gui::Painter& painter, const std::function<float(float)>& curve,
                        platform::gui::Colour colour, float cx, float cy, float w, float h);

struct SegmentedState final : platform::gui::StateBase {
    std::optional<std::size_t> hovered;
};

class SegmentedSelector final : public platform::gui::UiWidget<ParamEdit> {
public:
    static constexpr float kDefaultHeight = 28.0f;

    SegmentedSelector(ParamHandle param, std::vector<SegmentCell> cells)
        : param_(param), cells_(std::move(cells)) {}

    // Drawn as the selected cell instead of the parameter's own (which is then outlined).
    SegmentedSelector&& shown_index(std::optional<std::size_t> index) {
        shown_index_ = index;
        return std::move(*this);
    }
    SegmentedSelector&& font(platform::gui::FontFace f) {
        font_ = f;
        return std::move(*this);
    }
    SegmentedSelector&& cell_height(float h) {
        cell_height_ = h;
        return std::move(*this);
    }
    SegmentedSelector&& width(platform::gui::SizeRule rule) {
        width_ = rule;
        return std::move(*this);
    }
    SegmentedSelector&& accent(platform::gui::Colour c) {
        accent_ = c;
        return std::move(*this);
    }
    // The caption under the label of cell i, for i below the list's length.
    SegmentedSelector&& captions(std::vector<std::string> captions) {
        captions_ = std::move(captions);
        return std::move(*this);
    }
    SegmentedSelector&& text_size(float size) {
        text_size_ = size;
        return std::move(*this);
    }
    // Every cell a raised box, labels with a state dot.
    SegmentedSelector&& raised(bool on = true) {
        raised_ = on;
        return std::move(*this);
    }

    platform::gui::SizeRules measure() const override;
    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override;
    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;
    platform::gui::StateType state_type() const override {
        return platform::gui::StateType::of<SegmentedState>();
    }
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        return std::make_unique<SegmentedState>();
    }
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<ParamEdit>& sink) override;
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override;

private:
    float height() const { return cell_height_.value_or(kDefaultHeight); }
    // The cell drawn selected.
    std::size_t shown(const SegmentValues& values) const;

    ParamHandle param_;
    std::vector<SegmentCell> cells_;
    std::optional<std::size_t> shown_index_;
    platform::gui::FontFace font_ = theme::FONT_UI;
    std::optional<float> cell_height_;
    platform::gui::SizeRule width_ = platform::gui::SizeRule::fill();
    platform::gui::Colour accent_ = theme::ACCENT;
    std::vector<std::string> captions_;
    float text_size_ = 11.0f;
    bool raised_ = false;
};

} // namespace kelvar_ui::widgets
