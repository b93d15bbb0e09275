#pragma once

#include <cstdint>

namespace platform::params {

// Maps a float parameter's plain values onto the host's normalized 0..1 and back.
// All arithmetic is in 32-bit floats so that texts and host values agree bit for bit
// with what the editor computes.
struct FloatValueRange {
    enum class Shape : std::uint8_t { Linear, Skewed, SkewedCentred };

    Shape shape = Shape::Linear;
    float min = 0.0f;
    float max = 1.0f;
    // Exponent of the skew: normalized = t^factor. Below 1 gives more room to low values.
    float factor = 1.0f;
    // Plain value that lands on normalized 0.5 for a centred skew.
    float centre = 0.0f;
    // A reversed range runs from max at 0 to min at 1.
    bool is_reversed = false;

    static FloatValueRange linear(float min, float max);
    static FloatValueRange skewed(float min, float max, float factor);
    static FloatValueRange skewed_centred(float min, float max, float factor, float centre);
    // The same range run backwards.
    FloatValueRange reversed() const;

    // Plain to 0..1. The plain value is clamped into min..max before any power, so no
    // input gives NaN; a NaN input gives 0.
    float normalize(float plain) const;
    // 0..1 to plain. The input is clamped to 0..1 first; NaN counts as 0.
    float unnormalize(float normalized) const;
    // Rounds to a multiple of step (halves away from zero) and clamps into the range.
    float snap(float plain, float step) const;
    float clamp(float plain) const;
};

struct IntValueRange {
    std::int32_t min = 0;
    std::int32_t max = 1;
    bool is_reversed = false;

    static IntValueRange linear(std::int32_t min, std::int32_t max);
    IntValueRange reversed() const;

    float normalize(std::int32_t plain) const;
    // Rounds halves away from zero; NaN counts as 0.
    std::int32_t unnormalize(float normalized) const;
    std::int32_t clamp(std::int32_t plain) const;
    // Number of distinct values minus one.
    std::uint32_t step_count() const;
};

} // namespace platform::params
