#pragma once

// The editor's UI scale: one value per thread, set while the root view is
// built, by which views multiply the logical sizes they choose to scale;
// sizes are then rounded to whole pixels, halves away from zero.

namespace kelvar_ui::theme {

// The calling thread's scale cell (1.0 until set).
float& ui_scale_slot();
inline float ui_scale() {
    return ui_scale_slot();
}
inline void set_ui_scale(float scale) {
    ui_scale_slot() = scale;
}

// Sets the thread's scale for a scope and puts the previous one back.
class UiScaleScope {
public:
    explicit UiScaleScope(float scale) : saved_(ui_scale()) { set_ui_scale(scale); }
    ~UiScaleScope() { set_ui_scale(saved_); }
    UiScaleScope(const UiScaleScope&) = delete;
    UiScaleScope& operator=(const UiScaleScope&) = delete;

private:
    float saved_;
};

// v + copysign(0.49999997, v), truncated toward zero: halves go away from
// zero, a fraction just below one half goes toward it.
float round_pixels(float v);

float ui_scaled(float x);
float scaled_4();
float scaled_6();
float scaled_8();
float scaled_10();
float scaled_12();

// The scale for an available size against a base size: the smaller ratio,
// within 1..1.75; 1 for a non-positive base side or an undefined or infinite
// ratio (an undefined ratio gives way to the other one).
float fit_scale(float available_width, float available_height, float base_width, float base_height);

} // namespace kelvar_ui::theme
