/*
 * Defines a test ParameterSet whose four public members are one continuous, one integer, one
 * switch and one choice parameter, which entries() lists under fixed ids and group paths.
 * Persisted fields are plain maps: save_fields returns whatever a test put in saved_fields, and
 * load_fields stores the map it is handed and counts its calls.
 */
#pragma once

#include "platform/param_model/parameter_set.hpp"

#include <string>
#include <vector>

namespace platform::host::testing {

// A small parameter set with one parameter of every kind, for the state tests and the
// state reader's fuzz target.
class TestingParameterSet final : public params::ParameterSet {
public:
    params::ContinuousParameter gain{"Gain",
                                     1.0f,
                                     params::FloatValueRange::skewed(0.001f, 4.0f, 0.2f),
                                     {.smoothing = params::SmoothingStyle::linear(10.0f)}};
    params::IntegerParameter level{"Level", 8, params::IntValueRange::linear(0, 8)};
    params::SwitchParameter toggle{"Toggle", true};
    // The default of 1 is the index of the second option, "hp".
    params::ChoiceParameter mode{
        "Mode", 1, {{"lp", "Lowpass"}, {"hp", "Highpass"}, {"bp", "Bandpass"}}};

    std::vector<params::ParamEntry> entries() const override {
        // entries() is const, but ParamHandle is built from non-const parameters, so constness is
        // cast away; the handles point at this object's own members.
        auto* self = const_cast<TestingParameterSet*>(this);
        return {{"gain", params::ParamHandle(self->gain), ""},
                {"level", params::ParamHandle(self->level), "Group 1"},
                {"toggle", params::ParamHandle(self->toggle), ""},
                {"mode", params::ParamHandle(self->mode), "Group 1/Inner"}};
    }

    params::FieldMap save_fields() const override { return saved_fields; }
    void load_fields(const params::FieldMap& fields) override {
        // load_fields keeps a copy and applies nothing, so a test inspects loaded_fields and
        // load_count directly.
        loaded_fields = fields;
        ++load_count;
    }

    params::FieldMap saved_fields;
    params::FieldMap loaded_fields;
    int load_count = 0;

    // Every value as a comparable list.
    std::vector<float> values() const {
        // The order matches entries(): gain, level, toggle as 1 or 0, then the mode index.
        return {gain.value(), static_cast<float>(level.value()), toggle.value() ? 1.0f : 0.0f,
                static_cast<float>(mode.value())};
    }
};

} // namespace platform::host::testing
