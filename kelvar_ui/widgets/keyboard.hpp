#pragma once

// The on-screen keyboard: shows which notes sound (a snapshot the editor
// refreshes), plays notes with the mouse (press, glide from key to key,
// release) and labels keys with the computer keyboard's letters and with
// octave captions on the C keys. It publishes `KeyboardNote`s, which the
// editor's view maps into its own note messages.
//
// No note is ever left sounding: a press while another key is held releases
// that key first, and a keyboard whose state is dropped (the view changed, the
// editor closed) with a key held sends that key's release.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/key_layout.hpp"
#include "platform/gui_toolkit/shape.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvar_ui::widgets {

struct KeyboardNote {
    enum class Kind : std::uint8_t { Press, Release };

    Kind kind = Kind::Press;
    std::uint8_t note = 0;

    friend bool operator==(const KeyboardNote&, const KeyboardNote&) = default;

    static KeyboardNote press(std::uint8_t note) { return {Kind::Press, note}; }
    static KeyboardNote release(std::uint8_t note) { return {Kind::Release, note}; }
};

// A computer-key letter shown on a key.
struct KeyCaption {
    std::uint8_t note = 0;
    char32_t character = 0;
};

// Non-zero: the note sounds (the editor's active-note snapshot).
using HeldNotes = std::array<std::uint8_t, 128>;

// The note held with the mouse, and the hovered key (which only decides when
// to redraw).
struct KeyboardState final : platform::gui::StateBase {
    bool pressed = false;
    std::uint8_t pressed_note = 0;
    bool hovered = false;
    std::uint8_t hovered_note = 0;
    // Where the release of a note still held goes when the state is dropped.
    platform::gui::Channel<KeyboardNote> channel;
    // Every key at rest, drawn once per place and range; paint keeps it current
    // and draws only the pressed and hovered keys over it.
    mutable platform::gui::ShapeCache key_bed;
    mutable std::optional<KeyRange> key_bed_range;

    ~KeyboardState() override;
};

class OnScreenKeyboard final : public platform::gui::UiWidget<KeyboardNote> {
public:
    OnScreenKeyboard&& captions(std::vector<KeyCaption> captions) {
        captions_ = std::move(captions);
        return std::move(*this);
    }
    OnScreenKeyboard&& held(const HeldNotes& held) {
        held_ = held;
        return std::move(*this);
    }
    OnScreenKeyboard&& accent(platform::gui::Colour colour) {
        accent_ = colour;
        return std::move(*this);
    }
    OnScreenKeyboard&& width(platform::gui::SizeRule rule) {
        width_ = rule;
        return std::move(*this);
    }
    OnScreenKeyboard&& height(platform::gui::SizeRule rule) {
        height_ = rule;
        return std::move(*this);
    }
    // None: the range follows the width.
    OnScreenKeyboard&& range(std::optional<KeyRange> range) {
        range_ = range;
        return std::move(*this);
    }

    // The key geometry inside the widget's bounds.
    KeyLayout layout_of(const platform::gui::Rect& bounds) const;

    platform::gui::SizeRules measure() const override { return {width_, height_}; }
    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override;
    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;
    platform::gui::StateType state_type() const override {
        return platform::gui::StateType::of<KeyboardState>();
    }
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        return std::make_unique<KeyboardState>();
    }
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<KeyboardNote>& sink) override;
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override;

private:
    bool is_pressed(const KeyboardState& state, std::uint8_t note) const;
    // The caption for a note, the first one given.
    const KeyCaption* caption_of(std::uint8_t note) const;

    std::vector<KeyCaption> captions_;
    HeldNotes held_{};
    platform::gui::Colour accent_ = theme::ACCENT;
    platform::gui::SizeRule width_ = platform::gui::SizeRule::fill();
    platform::gui::SizeRule height_ = platform::gui::SizeRule::fixed(64.0f);
    std::optional<KeyRange> range_;
};

} // namespace kelvar_ui::widgets
