/*
 * Turns numbers read from a saved state into PendingValue records checked against the parameter a
 * handle names, and later writes them. Each builder returns nullopt when the handle is not of the
 * kind it serves, or when a choice has no option with the given id, so the caller can drop that
 * entry. Otherwise the number is made to fit: floats become finite and stay within float range,
 * and integers are clamped to the parameter's range. apply_value checks the handle's kind again
 * and writes either plain or whole.
 */
#include "platform/host_adapter/state/state_values.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::host {

namespace {

// Clamps in 64 bits before narrowing, so a saved 5'000'000'000 against a range of 0..8 gives 8
// rather than a wrapped value.
std::int32_t clamp_into(const params::IntValueRange& range, std::int64_t number) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(number, range.min, range.max));
}

} // namespace

// Saturates an unsigned number at the largest int64: 2^64-1 becomes 9'223'372'036'854'775'807, and
// anything at or below that limit passes unchanged.
std::int64_t clamp_to_i64(std::uint64_t number) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(number, largest));
}

std::optional<PendingValue> float_value(const params::ParamHandle& handle, double number) {
    const params::ContinuousParameter* parameter = handle.as_float();
    if (parameter == nullptr) {
        return std::nullopt;
    }
    constexpr double largest = std::numeric_limits<float>::max();
    // NaN and both infinities keep the parameter's default.
    float plain = parameter->default_value();
    if (std::isfinite(number)) {
        // Converting a double beyond the float range is undefined: clamp first.
        plain = static_cast<float>(std::clamp(number, -largest, largest));
    }
    return PendingValue{handle, plain, 0};
}

std::optional<PendingValue> integer_value(const params::ParamHandle& handle, std::int64_t number) {
    const params::IntegerParameter* parameter = handle.as_integer();
    if (parameter == nullptr) {
        return std::nullopt;
    }
    return PendingValue{handle, 0.0f, clamp_into(parameter->range(), number)};
}

std::optional<PendingValue> rounded_integer_value(const params::ParamHandle& handle,
                                                  double number) {
    const params::IntegerParameter* parameter = handle.as_integer();
    if (parameter == nullptr) {
        return std::nullopt;
    }
    if (!std::isfinite(number)) {
        // NaN or infinity cannot be rounded or clamped into the range, so the parameter's default
        // is used.
        return PendingValue{handle, 0.0f, parameter->default_value()};
    }
    // Clamped in double before the conversion, which would be undefined out of range.
    const double clamped =
        std::clamp(std::round(number), static_cast<double>(parameter->range().min),
                   static_cast<double>(parameter->range().max));
    // For a range of 0..8, 2.5 rounds to 3 and -7.4 rounds to -7, which is then clamped to 0.
    return PendingValue{handle, 0.0f, static_cast<std::int32_t>(clamped)};
}

std::optional<PendingValue> switch_value(const params::ParamHandle& handle, bool on) {
    if (handle.as_switch() == nullptr) {
        return std::nullopt;
    }
    // A switch is stored as 0 or 1 in whole, and apply_value turns any nonzero value back into
    // true.
    return PendingValue{handle, 0.0f, on ? 1 : 0};
}

std::optional<PendingValue> choice_id_value(const params::ParamHandle& handle,
                                            std::string_view id) {
    const params::ChoiceParameter* parameter = handle.as_choice();
    if (parameter == nullptr) {
        return std::nullopt;
    }
    // An unknown id gives nullopt rather than a default, so the entry counts as unusable.
    const std::optional<std::int32_t> index = parameter->index_of_id(id);
    if (!index) {
        return std::nullopt;
    }
    return PendingValue{handle, 0.0f, *index};
}

// Tries float, then integer, then switch, and leaves a handle that matches none of them untouched.
void apply_value(const PendingValue& value) {
    if (params::ContinuousParameter* parameter = value.handle.as_float()) {
        parameter->set_value(value.plain);
    } else if (params::IntegerParameter* parameter = value.handle.as_integer()) {
        parameter->set_value(value.whole);
    } else if (params::SwitchParameter* parameter = value.handle.as_switch()) {
        parameter->set_value(value.whole != 0);
    }
}

} // namespace platform::host
