#include "platform/param_model/value_range.hpp"

#include <algorithm>
#include <cmath>

namespace platform::params {

namespace {

// How far from the computed estimate the exact preimage is looked for. The estimate
// lies within a float step of it (the double arithmetic errs by a few parts in 1e16);
// the rest is margin.
constexpr int kNeighbourSteps = 4;

float clamp_unit(float v) {
    if (!(v >= 0.0f)) {
        return 0.0f; // also catches NaN
    }
    return v > 1.0f ? 1.0f : v;
}

double clamp_unit(double v) {
    if (!(v >= 0.0)) {
        return 0.0; // also catches NaN
    }
    return v > 1.0 ? 1.0 : v;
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

double FloatValueRange::normalize(float plain) const {
    if (std::isnan(plain) || !(max > min)) {
        return 0.0;
    }
    const double p = clamp(plain);
    const double low = min;
    const double high = max;
    const double skew = factor;
    double inner = 0.0;
    switch (shape) {
    case Shape::Linear:
        inner = (p - low) / (high - low);
        break;
    case Shape::Skewed:
        inner = std::pow(clamp_unit((p - low) / (high - low)), skew);
        break;
    case Shape::SkewedCentred: {
        const double c = centre;
        if (p > c) {
            inner = 0.5 + 0.5 * std::pow(clamp_unit((p - c) / (high - c)), skew);
        } else {
            inner = c > low ? 0.5 * (1.0 - std::pow(clamp_unit((c - p) / (c - low)), skew)) : 0.5;
        }
        break;
    }
    }
    inner = clamp_unit(inner);
    return is_reversed ? 1.0 - inner : inner;
}

double FloatValueRange::plain_at(double t) const {
    const double low = min;
    const double high = max;
    const double inverse_skew = 1.0 / static_cast<double>(factor);
    double plain = low;
    switch (shape) {
    case Shape::Linear:
        plain = low + t * (high - low);
        break;
    case Shape::Skewed:
        plain = low + std::pow(t, inverse_skew) * (high - low);
        break;
    case Shape::SkewedCentred: {
        const double c = centre;
        if (t > 0.5) {
            plain = c + std::pow((t - 0.5) * 2.0, inverse_skew) * (high - c);
        } else {
            plain = c - std::pow((0.5 - t) * 2.0, inverse_skew) * (c - low);
        }
        break;
    }
    }
    // Held in the range before it becomes a float (a double beyond the floats would be
    // undefined to convert); NaN, from a degenerate skew, counts as the minimum.
    return plain >= low ? std::min(plain, high) : low;
}

float FloatValueRange::nearest_preimage(double target) const {
    const float estimate = static_cast<float>(plain_at(is_reversed ? 1.0 - target : target));
    double image = normalize(estimate);
    if (image == target) {
        return estimate;
    }
    // The normalized value grows with the plain value, or falls on a reversed range.
    const bool upward = (image < target) != is_reversed;
    float plain = estimate;
    for (int step = 0; step < kNeighbourSteps; ++step) {
        const float next = std::nextafter(plain, upward ? max : min);
        if (next == plain) {
            break; // an end of the range
        }
        const double next_image = normalize(next);
        if (next_image == target) {
            return next;
        }
        if ((next_image < target) != (image < target)) {
            break; // stepped over it: no float has this normalized value
        }
        plain = next;
        image = next_image;
    }
    return estimate;
}

float FloatValueRange::unnormalize(double normalized) const {
    if (!(max > min)) {
        return min;
    }
    const double target = clamp_unit(normalized);
    const float found = nearest_preimage(target);
    const double image = normalize(found);
    // A value that no float has (a host's own) goes to the canonical float of the
    // normalized value it lands on, so that reading it back and setting it again
    // keeps it.
    return image == target ? found : nearest_preimage(image);
}

float FloatValueRange::canonical(float plain) const {
    return unnormalize(normalize(plain));
}

float FloatValueRange::normalize_f32(float plain) const {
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

float FloatValueRange::unnormalize_f32(float normalized) const {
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

double IntValueRange::normalize(std::int32_t plain) const {
    if (max <= min) {
        return 0.0;
    }
    // Differences are taken in 64 bits (no overflow for any pair of i32) and are exact
    // in double.
    const auto span = static_cast<double>(static_cast<std::int64_t>(max) - min);
    const auto offset = static_cast<double>(static_cast<std::int64_t>(plain) - min);
    const double inner = clamp_unit(offset / span);
    return is_reversed ? 1.0 - inner : inner;
}

std::int32_t IntValueRange::unnormalize(double normalized) const {
    double v = clamp_unit(normalized);
    if (is_reversed) {
        v = 1.0 - v;
    }
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<double>(static_cast<std::int64_t>(max) - min);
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
