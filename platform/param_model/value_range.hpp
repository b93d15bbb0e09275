#pragma once

#include <cstdint>

namespace platform::params {

// Maps a float parameter's plain values onto the host's normalized 0..1 and back.
//
// The normalized value is a double: it is what hosts store, automate and hand back, and
// what the editor's gestures and preset changes carry, so every value that leaves a
// parameter as a normalized value must come back as the same float. The mapping is
// computed in double, and its inverse is made exact: unnormalize returns the float whose
// normalized value is the one given whenever there is such a float, taking the neighbour
// of the computed estimate when rounding put the estimate one float off.
//
// Doubles near 0.5 or 1 cannot tell apart every float near zero: on a range across zero (or
// a reversed one from zero) the floats within about two billionths of the range's span of
// zero share normalized values in small groups. `canonical` names the float of each group
// that comes back, and parameters hold only canonical values, so every value a parameter
// holds survives the trip. Every other float of a range is its own canonical value.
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
    double normalize(float plain) const;
    // 0..1 to plain, the exact inverse of normalize (see above). The input is clamped to
    // 0..1 first; NaN counts as 0. Bounded and allocation-free: safe on the audio thread.
    float unnormalize(double normalized) const;
    // The value of the range that stands for `plain`: clamped into the range, and, for the
    // floats that share their normalized value with others, the one unnormalize gives.
    float canonical(float plain) const;

    // The same mapping in 32-bit arithmetic, for the sound's per-sample modulation: cheaper,
    // within a float step or two of the exact forms, and never used for a value that is
    // stored, shown as the setting or handed to a host.
    float normalize_f32(float plain) const;
    float unnormalize_f32(float normalized) const;

    // Rounds to a multiple of step (halves away from zero) and clamps into the range.
    float snap(float plain, float step) const;
    float clamp(float plain) const;

private:
    // The plain value at an unreversed position t in 0..1, in double, within the range.
    double plain_at(double t) const;
    // The float nearest the computed inverse of `target`, or a neighbour of it whose
    // normalized value is `target` exactly.
    float nearest_preimage(double target) const;
};

struct IntValueRange {
    std::int32_t min = 0;
    std::int32_t max = 1;
    bool is_reversed = false;

    static IntValueRange linear(std::int32_t min, std::int32_t max);
    IntValueRange reversed() const;

    double normalize(std::int32_t plain) const;
    // Rounds halves away from zero; NaN counts as 0.
    std::int32_t unnormalize(double normalized) const;
    std::int32_t clamp(std::int32_t plain) const;
    // Number of distinct values minus one.
    std::uint32_t step_count() const;
};

} // namespace platform::params
