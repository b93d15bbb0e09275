#pragma once

#include "platform/param_model/param_handle.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::host {

// One value read from a saved state and checked against its parameter, waiting to be set.
// The restore sets nothing until the whole record has been read.
struct PendingValue {
    params::ParamHandle handle;
    // Plain value of a float parameter, already finite (clamping is the parameter's).
    float plain = 0.0f;
    // Value of an integer, switch (0/1) or choice (index) parameter, inside its range.
    std::int32_t whole = 0;
};

// {"f32": number} for a float parameter: a non-finite number becomes the default, a
// number beyond the float range the nearest end of the parameter's range.
std::optional<PendingValue> float_value(const params::ParamHandle& handle, double number);
// {"i32": n} for an integer or a choice parameter (a choice by index), clamped.
std::optional<PendingValue> integer_value(const params::ParamHandle& handle, std::int64_t number);
// {"i32": x} written as a fractional number: rounded (halves away from zero), then as above;
// a non-finite number gives the default.
std::optional<PendingValue> rounded_integer_value(const params::ParamHandle& handle, double number);
// {"bool": b} for a switch.
std::optional<PendingValue> switch_value(const params::ParamHandle& handle, bool on);
// {"string": id} for a choice; nothing for an id the choice does not have.
std::optional<PendingValue> choice_id_value(const params::ParamHandle& handle, std::string_view id);

std::int64_t clamp_to_i64(std::uint64_t number);

// Sets the value through its parameter (main thread).
void apply_value(const PendingValue& value);

} // namespace platform::host
