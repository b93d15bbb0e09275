#pragma once

// Two on/off controls bound to a switch parameter. `ToggleSwitch` is a rocker
// tab with a status LED above it and a caption of one or more lines below;
// `TogglePill` a small pill with a status dot and a text, or with a power
// glyph when it has no text. A press flips the parameter in one gesture.

#include "kelvar_ui/widgets/param_gestures.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tavlin::widgets {

using kelvar_ui::widgets::ParamEdit;
using kelvar_ui::widgets::ParamHandle;

// The caption's lines: split at line breaks, a trailing empty line not counted.
std::vector<std::string> caption_lines(const std::string& label);

struct ToggleSwitchState final : platform::gui::StateBase {
    bool hovered = false;
};

class ToggleSwitch final : public platform::gui::UiWidget<ParamEdit> {
public:
    static constexpr float kWidth = 52.0f;

    ToggleSwitch(ParamHandle param, std::string label, platform::gui::Colour colour)
        : param_(param), label_(std::move(label)), colour_(colour) {}

    ToggleSwitch&& disabled(bool on = true) {
        disabled_ = on;
        return std::move(*this);
    }

    // 52 wide, 59 high plus 15 per caption line (at least one).
    static platform::gui::Size size(const std::string& label);

    platform::gui::SizeRules measure() const override;
    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override;
    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;
    platform::gui::StateType state_type() const override {
        return platform::gui::StateType::of<ToggleSwitchState>();
    }
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        return std::make_unique<ToggleSwitchState>();
    }
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<ParamEdit>& sink) override;
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override;

private:
    ParamHandle param_;
    std::string label_;
    platform::gui::Colour colour_;
    bool disabled_ = false;
};

struct TogglePillState final : platform::gui::StateBase {
    bool hovered = false;
    bool pressed = false; // held down: drawn lit until the release
};

class TogglePill final : public platform::gui::UiWidget<ParamEdit> {
public:
    // None: the power-glyph pill.
    TogglePill(ParamHandle param, std::optional<std::string> text, platform::gui::Colour colour)
        : param_(param), text_(std::move(text)), colour_(colour) {}

    TogglePill&& disabled(bool on = true) {
        disabled_ = on;
        return std::move(*this);
    }
    TogglePill&& compact(bool on = true) {
        compact_ = on;
        return std::move(*this);
    }

    static platform::gui::Size size(const std::optional<std::string>& text, bool compact);

    platform::gui::SizeRules measure() const override;
    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override;
    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;
    platform::gui::StateType state_type() const override {
        return platform::gui::StateType::of<TogglePillState>();
    }
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        return std::make_unique<TogglePillState>();
    }
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<ParamEdit>& sink) override;
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override;

private:
    void paint_glyph(platform::gui::Painter& painter, float cx, float cy, float pill_height,
                     bool on, bool hovered, float alpha) const;

    ParamHandle param_;
    std::optional<std::string> text_;
    platform::gui::Colour colour_;
    bool disabled_ = false;
    bool compact_ = false;
};

} // namespace tavlin::widgets
