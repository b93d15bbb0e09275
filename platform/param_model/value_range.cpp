#include "platform/param_model/value_range.hpp"

#include <algorithm>
#include <cmath>

namespace platform::params {

namespace {

float clamp_unit(float v) {
    if (!(v >= 0.0f)) {
        return 0.0f; // also catches NaN
    }
    return v > 1.0f ? 1.0f : v;
}

} // namespace

FloatValueRange FloatValueRange::linear(float min, float max) {
    return FloatValueRange{Shape::Linear, min, max, 1.0f, min, false};
}

FloatValueRange FloatValueRange::skewed(float min, float max, float factor) {
    return FloatValueRange{Shape::Skewed, min, max, factor, min, false};
}

FloatValueRange FloatValueRange::skewed_centred(float min, float max, float factor, float centre) {
    return FloatValueRange{Shape::SkewedCentred, min, max, factor, centre, false};
}

FloatValueRange FloatValueRange::reversed() const {
    FloatValueRange copy = *this;
    copy.is_reversed = !is_reversed;
    return copy;
}

float FloatValueRange::clamp(float plain) const {
    if (std::isnan(plain)) {
        return min;
    }
    return std::clamp(plain, min, max);
}

float FloatValueRange::normalize(float plain) const {
    if (std::isnan(plain) || !(max > min)) {
        return 0.0f;
    }
    const float t = (clamp(plain) - min) / (max - min);
    float inner = t;
    switch (shape) {
    case Shape::Linear:
        inner = t;
        break;
    case Shape::Skewed:
        inner = std::pow(clamp_unit(t), factor);
        break;
    case Shape::SkewedCentred: {
        const float c = (centre - min) / (max - min);
        if (t > c) {
            inner = 0.5f + 0.5f * std::pow(clamp_unit((t - c) / (1.0f - c)), factor);
        } else {
            inner = c > 0.0f ? 0.5f * (1.0f - std::pow(clamp_unit((c - t) / c), factor)) : 0.5f;
        }
        break;
    }
    }
    inner = clamp_unit(inner);
    return is_reversed ? 1.0f - inner : inner;
}

float FloatValueRange::unnormalize(float normalized) const {
    float v = clamp_unit(normalized);
    if (is_reversed) {
        v = 1.0f - v;
    }
    float t = v;
    switch (shape) {
    case Shape::Linear:
        t = v;
        break;
    case Shape::Skewed:
        t = std::pow(v, 1.0f / factor);
        break;
    case Shape::SkewedCentred: {
        const float c = (centre - min) / (max - min);
        if (v > 0.5f) {
            t = c + (1.0f - c) * std::pow((v - 0.5f) * 2.0f, 1.0f / factor);
        } else {
            t = c * (1.0f - std::pow((0.5f - v) * 2.0f, 1.0f / factor));
        }
        break;
    }
    }
    return clamp(min + t * (max - min));
}

float FloatValueRange::snap(float plain, float step) const {
    if (!(step > 0.0f) || !std::isfinite(step)) {
        return clamp(plain);
    }
    return clamp(std::round(plain / step) * step);
}

IntValueRange IntValueRange::linear(std::int32_t min, std::int32_t max) {
    return IntValueRange{min, max, false};
}

IntValueRange IntValueRange::reversed() const {
    IntValueRange copy = *this;
    copy.is_reversed = !is_reversed;
    return copy;
}

std::int32_t IntValueRange::clamp(std::int32_t plain) const {
    return std::clamp(plain, min, max);
}

float IntValueRange::normalize(std::int32_t plain) const {
    if (max <= min) {
        return 0.0f;
    }
    // Differences are taken in 64 bits (no overflow for any pair of i32), the division in
    // 32-bit floats as everywhere else in the parameter model.
    const auto span = static_cast<float>(static_cast<std::int64_t>(max) - min);
    const auto offset = static_cast<float>(static_cast<std::int64_t>(plain) - min);
    const float inner = clamp_unit(offset / span);
    return is_reversed ? 1.0f - inner : inner;
}

std::int32_t IntValueRange::unnormalize(float normalized) const {
    float v = clamp_unit(normalized);
    if (is_reversed) {
        v = 1.0f - v;
    }
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<float>(static_cast<std::int64_t>(max) - min);
    // std::round rounds halves away from zero; v is in 0..1, so steps lies within 0..span.
    const auto steps = static_cast<std::int64_t>(std::round(v * span));
    return clamp(static_cast<std::int32_t>(std::min<std::int64_t>(min + steps, max)));
}

std::uint32_t IntValueRange::step_count() const {
    if (max <= min) {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(max) -
                                      static_cast<std::int64_t>(min));
}

} // namespace platform::params
