#pragma once

// The knob: a dial bound to a continuous parameter or to a choice parameter,
// with a caption that shows the label at rest and the value while the pointer
// is over it or it is dragged. A vertical drag changes the value (300 pixels
// for the whole range, five times finer with Shift) with the cursor hidden and
// held in place; the wheel steps it; a double click or Command-click resets
// it. On the effects page it also carries the modulation overlay: the range a
// modulation sweeps, the modulated value, outlines, a drag on the ring that
// changes a modulation amount, and the assignment gestures.
//
// Every Begin is closed by one End, also when the knob becomes disabled or its
// state is dropped mid-drag (which also shows the cursor again).

#include "kelvar_dsp/params/fx/param_change.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/drag_tracker.hpp"
#include "kelvar_ui/widgets/open_gesture.hpp"
#include "kelvar_ui/widgets/param_gestures.hpp"
#include "platform/gui_toolkit/click.hpp"
#include "platform/gui_toolkit/shape.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvar_ui::widgets {

using kelvar_dsp::params::fx::ParamChange;

// The range a modulation sweeps on this knob: one colour per route, and the
// normalized ends in either order.
struct ModRing {
    std::vector<platform::gui::Colour> colours;
    float low = 0.0f;
    float high = 0.0f;
};

// Assignment mode: what a click on the knob, or a drag from it, publishes.
struct ModAssign {
    std::vector<ParamChange> drag_changes;
    std::vector<ParamChange> click_changes;
    ParamHandle amount; // the continuous modulation amount a drag adjusts
};

// Where the parts of a knob lie in its bounds. Angles are radians clockwise
// from straight up: value 0 at the lower left (225 degrees), 1 at the lower
// right (495 degrees).
struct KnobGeometry {
    platform::gui::Point centre;
    float diameter = 0.0f;
    float top = 0.0f;

    static KnobGeometry of(const platform::gui::Rect& bounds, float diameter);
    // The widget's size: d x d, or (d + 12) x (d + 18) with a caption.
    static platform::gui::Size size(float diameter, bool captioned);

    float track_radius() const { return diameter / 2.0f - 3.0f; }
    float face_radius() const { return diameter / 2.0f - 8.5f; }
    float ring_radius() const { return diameter / 2.0f - 6.0f; }
    float outline_radius() const { return diameter / 2.0f - 0.5f; }
    // The square the face is drawn in.
    platform::gui::Rect face_square() const;

    static float angle_of(float value);
    platform::gui::Point point_at(float angle, float radius) const;
    // Within 1.5 pixels of the ring radius.
    bool on_ring(platform::gui::Point p) const;
};

// What the cached face (track, rim, face) was drawn for.
struct KnobFaceKey {
    bool hot = false;
    bool dragging = false;
    bool disabled = false;

    friend bool operator==(const KnobFaceKey&, const KnobFaceKey&) = default;
};

// What the cached value marks (the value arc and the pointer) were drawn for.
struct KnobValueKey {
    platform::gui::Colour accent;
    float value = 0.0f;
    bool dragging = false;
    bool disabled = false;
    bool bipolar = false;

    friend bool operator==(const KnobValueKey&, const KnobValueKey&) = default;
};

struct KnobState final : platform::gui::StateBase {
    DragTracker drag;         // the value drag
    OpenGesture drag_gesture; // its host gesture on the knob's parameter
    double drag_value = 0.0;  // normalized value the drag has reached
    DragTracker ring_drag;    // the drag of a modulation amount
    OpenGesture ring_gesture; // its host gesture on the amount
    double ring_value = 0.0;  // normalized amount the ring drag has reached
    DragTracker pending;      // an assignment press that is not a drag yet
    float pending_distance = 0.0f;
    std::optional<platform::gui::Click> last_press;
    platform::gui::Modifiers modifiers;
    float wheel_rest = 0.0f; // wheel movement not yet turned into a step
    bool ring_hovered = false;
    bool hovered = false;

    // The dial's drawings and what they were drawn for; paint keeps them
    // current. The face changes with hover and drags, the value marks with
    // the value, so a turning knob redraws only the marks.
    mutable platform::gui::ShapeCache face_cache;
    mutable std::optional<KnobFaceKey> face_key;
    mutable platform::gui::ShapeCache value_cache;
    mutable std::optional<KnobValueKey> value_key;

    bool dragging() const { return drag.active(); }
};

class Knob final : public platform::gui::UiWidget<ParamEdit> {
public:
    static constexpr float kDefaultSize = 36.0f;
    static constexpr float kDefaultTextSize = 11.0f;

    // A continuous or a choice parameter.
    explicit Knob(ParamHandle param) : param_(param) {}

    Knob&& font(platform::gui::FontFace f) {
        font_ = f;
        return std::move(*this);
    }
    Knob&& mod_ring(std::optional<ModRing> ring) {
        mod_ring_ = std::move(ring);
        return std::move(*this);
    }
    Knob&& mod_assign(std::optional<ModAssign> assign) {
        mod_assign_ = std::move(assign);
        return std::move(*this);
    }
    Knob&& mod_marker(std::optional<float> normalized) {
        mod_marker_ = normalized;
        return std::move(*this);
    }
    Knob&& accent(platform::gui::Colour c) {
        accent_ = c;
        return std::move(*this);
    }
    Knob&& label(std::optional<std::string> text) {
        label_ = std::move(text);
        return std::move(*this);
    }
    // The continuous modulation amount a drag on the ring changes.
    Knob&& ring_amount(std::optional<ParamHandle> amount) {
        ring_amount_ = amount;
        return std::move(*this);
    }
    Knob&& dashed_outline(std::optional<platform::gui::Colour> c) {
        dashed_outline_ = c;
        return std::move(*this);
    }
    Knob&& size(float diameter) {
        size_ = diameter;
        return std::move(*this);
    }
    Knob&& text_size(float size) {
        text_size_ = size;
        return std::move(*this);
    }
    // The display text under a knob that has no label.
    Knob&& show_value(bool on = true) {
        show_value_ = on;
        return std::move(*this);
    }
    // The value arc starts at the top (value 0.5).
    Knob&& bipolar(bool on = true) {
        bipolar_ = on;
        return std::move(*this);
    }
    Knob&& disabled(bool on = true) {
        disabled_ = on;
        return std::move(*this);
    }
    Knob&& highlighted(bool on = true) {
        highlighted_ = on;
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
        return platform::gui::StateType::of<KnobState>();
    }
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        return std::make_unique<KnobState>();
    }
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<ParamEdit>& sink) override;
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override;

private:
    bool captioned() const { return label_.has_value() || show_value_; }
    bool is_choice() const { return param_.as_choice() != nullptr; }
    bool on_ring(const KnobGeometry& geometry, const std::optional<platform::gui::Point>& p) const;

    void paint_face(const KnobState& state, platform::gui::Painter& painter,
                    const KnobGeometry& geometry) const;
    void paint_overlay(const KnobState& state, platform::gui::Painter& painter,
                       const KnobGeometry& geometry, bool over) const;
    void paint_caption(const KnobState& state, platform::gui::Painter& painter,
                       const KnobGeometry& geometry, float width, bool over) const;

    // Input steps; each returns after acting on the event.
    void disable(KnobState& state, platform::gui::EventSink<ParamEdit>& sink) const;
    // `moved`: a real movement, which drags; otherwise only the hover follows.
    void pointer_moved(KnobState& state, const KnobGeometry& geometry, bool over,
                       const std::optional<platform::gui::Point>& p, bool moved,
                       platform::gui::EventSink<ParamEdit>& sink) const;
    void pressed(KnobState& state, const KnobGeometry& geometry, bool over, bool finger,
                 platform::gui::Point p, platform::gui::EventSink<ParamEdit>& sink) const;
    void released(KnobState& state, const KnobGeometry& geometry,
                  const std::optional<platform::gui::Point>& p, bool over,
                  platform::gui::EventSink<ParamEdit>& sink) const;
    void wheel(KnobState& state, const platform::gui::WheelDelta& delta,
               platform::gui::EventSink<ParamEdit>& sink) const;
    // Ends every drag and the pending press, closing their gestures.
    void end_all(KnobState& state, platform::gui::EventSink<ParamEdit>& sink) const;

    ParamHandle param_;
    platform::gui::FontFace font_ = theme::FONT_UI;
    std::optional<ModRing> mod_ring_;
    std::optional<ModAssign> mod_assign_;
    std::optional<float> mod_marker_;
    platform::gui::Colour accent_ = theme::ACCENT;
    std::optional<std::string> label_;
    std::optional<ParamHandle> ring_amount_;
    std::optional<platform::gui::Colour> dashed_outline_;
    float size_ = kDefaultSize;
    float text_size_ = kDefaultTextSize;
    bool show_value_ = false;
    bool bipolar_ = false;
    bool disabled_ = false;
    bool highlighted_ = false;
};

} // namespace kelvar_ui::widgets
