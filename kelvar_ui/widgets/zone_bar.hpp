#pragma once

// The zone bar: a wood-coloured strip over the keyboard's key geometry that
// shows the keyboard's zones (the pedal, lower and upper manuals with their
// note ranges, captions and MIDI-channel boxes), split handles bound to
// integer parameters that the user drags between keys, and channel boxes
// that a click or the wheel steps. It publishes `ParamEdit`s; a handle drag
// dropped mid-way (the view changed, the editor closed) still ends its gesture.

#include "kelvar_ui/widgets/key_layout.hpp"
#include "kelvar_ui/widgets/open_gesture.hpp"
#include "kelvar_ui/widgets/param_gestures.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvar_ui::widgets {

// A channel line: a text (possibly empty) followed by a box that shows and
// steps an integer parameter.
struct ZoneChannel {
    std::string text;
    ParamHandle param;
};

struct KeyZone {
    std::optional<std::string> caption; // a short note after the range
    std::string name;
    std::optional<ZoneChannel> channel;
    std::optional<platform::gui::Colour> colour; // tint of the zone's part of the band
    std::uint8_t low = 0;
    std::uint8_t high = 0;

    // The smaller note becomes `low`; no caption, channel line or colour.
    static KeyZone make(std::uint8_t low, std::uint8_t high, std::string name);

    KeyZone&& with_caption(std::string text) {
        caption = std::move(text);
        return std::move(*this);
    }
    KeyZone&& with_channel(std::string text, ParamHandle param) {
        channel = ZoneChannel{std::move(text), param};
        return std::move(*this);
    }
    KeyZone&& with_colour(platform::gui::Colour c) {
        colour = c;
        return std::move(*this);
    }
};

// A split handle: an integer parameter that holds a note, and the value that
// means "no split" (the handle is then parked beside the previous one).
struct SplitHandle {
    ParamHandle param;
    std::optional<std::int32_t> off_value;
};

// What the pointer is on.
struct ZoneBarHit {
    enum class Kind : std::uint8_t { None, Handle, Channel };
    Kind kind = Kind::None;
    std::size_t index = 0;

    friend bool operator==(const ZoneBarHit&, const ZoneBarHit&) = default;

    static ZoneBarHit handle(std::size_t i) { return {Kind::Handle, i}; }
    static ZoneBarHit channel(std::size_t i) { return {Kind::Channel, i}; }
};

// The widths of a zone's texts as the text layout measures them.
struct ZoneTextWidths {
    float name = 0.0f;
    float range = 0.0f;
    float caption = 0.0f;
    float channel = 0.0f;
};

class ZoneBar;

// Where everything of the bar lies in a rectangle.
struct ZoneBarGeometry {
    struct Handle {
        float x = 0.0f;
        bool parked = false; // not on a key: off, or not above the previous handle
    };
    struct Zone {
        float start = 0.0f;
        float end = 0.0f;
        float name_x = 0.0f;
        float range_x = 0.0f;
        float caption_x = 0.0f;
        float channel_x = 0.0f;
        float box_x = 0.0f;
        // Only when the zone's texts leave room for it.
        std::optional<platform::gui::Rect> box;
    };

    KeyLayout keys;
    std::vector<Handle> handles;
    std::vector<Zone> zones;
    float centre_y = 0.0f; // the text centre line

    static ZoneBarGeometry of(const ZoneBar& bar, const platform::gui::Rect& rect,
                              const std::vector<ZoneTextWidths>& widths);
};

ZoneBarHit zone_bar_hit(const ZoneBarGeometry& geometry, platform::gui::Point p);

// One complete gesture (Begin, Set when the value changes, End) that steps a
// zone's channel parameter by delta; past either end it wraps round or stops.
void step_zone_channel(ParamEdits& out, const std::vector<KeyZone>& zones, std::size_t zone,
                       int delta, bool wrap);

struct ZoneBarState final : platform::gui::StateBase {
    OpenGesture drag; // open while a handle is dragged
    std::size_t dragged = 0;
    ZoneBarHit hover;
    // The zones' text widths, measured when the bar was last arranged.
    std::vector<ZoneTextWidths> widths;

    bool dragging() const { return drag.is_open(); }
};

class ZoneBar final : public platform::gui::UiWidget<ParamEdit> {
public:
    static constexpr float kDefaultHeight = 24.0f;

    // No zones, no handles; the smaller note first.
    ZoneBar(std::uint8_t low, std::uint8_t high) : range_(KeyRange::of(low, high)) {}

    ZoneBar&& zone(KeyZone zone) {
        zones_.push_back(std::move(zone));
        return std::move(*this);
    }
    ZoneBar&& split_handle(ParamHandle param, std::optional<std::int32_t> off_value) {
        handles_.push_back({param, off_value});
        return std::move(*this);
    }
    ZoneBar&& height(float h) {
        height_ = h;
        return std::move(*this);
    }

    const std::vector<KeyZone>& zones() const { return zones_; }
    const std::vector<SplitHandle>& handles() const { return handles_; }
    KeyRange range() const { return range_; }

    // The widths the bar's layout uses for each zone's texts.
    std::vector<ZoneTextWidths> measure_texts(platform::gui::TextEngine& text) const;

    platform::gui::SizeRules measure() const override;
    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override;
    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;
    platform::gui::StateType state_type() const override {
        return platform::gui::StateType::of<ZoneBarState>();
    }
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        return std::make_unique<ZoneBarState>();
    }
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<ParamEdit>& sink) override;
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override;

private:
    // The note a handle dragged to x stands for, kept above the handle before it.
    std::int32_t drag_target(const ZoneBarGeometry& geometry, std::size_t handle, float x) const;

    std::vector<KeyZone> zones_;
    std::vector<SplitHandle> handles_;
    float height_ = kDefaultHeight;
    KeyRange range_;
};

} // namespace kelvar_ui::widgets
