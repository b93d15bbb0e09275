/*
 * Builds the ParamEdit lists for parameter gestures. Each target is compared with the parameter's
 * base value, the one without host modulation, and a Set is appended only when they differ. The
 * set_gesture functions append only that Set and leave Begin and End to the caller. The reset and
 * flip functions wrap their optional Set in their own Begin and End. Every function first checks
 * the handle's kind and appends nothing on a mismatch; the integer functions also return early for
 * a choice handle.
 */
#include "kelvar_ui/widgets/param_gestures.hpp"

#include <cstdint>

namespace kelvar_ui::widgets {

using platform::params::ChoiceParameter;
using platform::params::ContinuousParameter;
using platform::params::IntegerParameter;

namespace {

// With three variants, an index of 5 or -1 becomes 0 and so compares equal to variant 0.
std::int32_t as_variant(const ChoiceParameter& choice, std::int32_t index) {
    bool inside = index >= 0 && std::size_t(index) < choice.variant_count();
    return inside ? index : 0;
}

// Exact comparison of plain values; a NaN current value always differs.
bool differs(float target, float current) {
    return !(target == current);
}

// Comparisons are with the value a Set changes: the one without host modulation.
void set_if_float_differs(ParamEdits& out, const ParamHandle& param, float target) {
    const ContinuousParameter& p = *param.as_float();
    if (differs(target, p.base_value())) {
        out.push_back(ParamEdit::set(param, p.preview_normalized(target)));
    }
}

} // namespace

double shown_normalized(const ParamHandle& param) {
    // A handle with no parameter shows 0.
    return param.parameter ? param.parameter->base_normalized_value() : 0.0;
}

void set_gesture_float(ParamEdits& out, const ParamHandle& param, double v) {
    if (const ContinuousParameter* p = param.as_float()) {
        // v is turned into a snapped plain value first. On 0..10 with step 1, 0.54 gives 5 (no
        // change from 5) and 0.56 gives 6.
        set_if_float_differs(out, param, p->preview_plain(v));
    }
}

void set_gesture_int(ParamEdits& out, const ParamHandle& param, double v) {
    const IntegerParameter* p = param.as_integer();
    if (!p || param.as_choice()) {
        return;
    }
    // The comparison is on integers: on 1..4, v 0.16 gives 1 + round(0.48) = 1, which equals a
    // current value of 1, so nothing is published.
    std::int32_t target = p->range().unnormalize(v);
    if (target != p->base_value()) {
        out.push_back(ParamEdit::set(param, p->range().normalize(target)));
    }
}

void set_gesture_choice(ParamEdits& out, const ParamHandle& param, double v) {
    const ChoiceParameter* p = param.as_choice();
    if (!p) {
        return;
    }
    // Both sides pass through as_variant, so an out-of-range current index and a target of 0 count
    // as the same variant.
    std::int32_t target = as_variant(*p, p->range().unnormalize(v));
    if (target != as_variant(*p, p->base_value())) {
        out.push_back(ParamEdit::set(param, p->range().normalize(target)));
    }
}

void reset_to_default_float(ParamEdits& out, const ParamHandle& param) {
    const ContinuousParameter* p = param.as_float();
    if (!p) {
        return;
    }
    out.push_back(ParamEdit::begin(param));
    // The default goes through preview_plain like a drag target, so both sides of the comparison
    // are plain values; Begin and End are pushed even when no Set is.
    set_if_float_differs(out, param, p->preview_plain(p->default_normalized_value()));
    out.push_back(ParamEdit::end(param));
}

void reset_to_default_int(ParamEdits& out, const ParamHandle& param) {
    const IntegerParameter* p = param.as_integer();
    if (!p || param.as_choice()) {
        return;
    }
    out.push_back(ParamEdit::begin(param));
    if (p->default_value() != p->base_value()) {
        out.push_back(ParamEdit::set(param, p->range().normalize(p->default_value())));
    }
    out.push_back(ParamEdit::end(param));
}

void reset_to_default_choice(ParamEdits& out, const ParamHandle& param) {
    const ChoiceParameter* p = param.as_choice();
    if (!p) {
        return;
    }
    out.push_back(ParamEdit::begin(param));
    std::int32_t target = as_variant(*p, p->default_value());
    if (target != as_variant(*p, p->base_value())) {
        out.push_back(ParamEdit::set(param, p->range().normalize(target)));
    }
    out.push_back(ParamEdit::end(param));
}

void flip_switch(ParamEdits& out, const ParamHandle& param) {
    const platform::params::SwitchParameter* p = param.as_switch();
    if (!p) {
        return;
    }
    // The new state is the opposite of what is shown. Above 0.5 counts as on, so it turns off;
    // exactly 0.5 counts as off, so it turns on.
    const bool on = !(shown_normalized(param) > 0.5f);
    out.push_back(ParamEdit::begin(param));
    if (on != p->base_value()) {
        out.push_back(ParamEdit::set(param, on ? 1.0f : 0.0f));
    }
    out.push_back(ParamEdit::end(param));
}

} // namespace kelvar_ui::widgets
