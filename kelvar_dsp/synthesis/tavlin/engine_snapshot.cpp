#include "kelvar_dsp/synthesis/tavlin/engine_snapshot.hpp"

#include <cstddef>
#include <cstring>
#include <emmintrin.h>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// The float fields lie back to back, from the first upper drawbar to the
// expression: 22 floats. The 21 up to the tuning are compared four at a
// time; the expression alone, as the render has just written it and a wide
// load over a fresh narrow store would wait for it.
constexpr std::size_t kFirstFloat = offsetof(EngineSnapshot, upper_drawbars);
constexpr std::size_t kFloatsEnd = offsetof(EngineSnapshot, expression) + sizeof(float);
static_assert(offsetof(EngineSnapshot, lower_drawbars) == kFirstFloat + 9 * sizeof(float));
static_assert(offsetof(EngineSnapshot, pedal_drawbars) == kFirstFloat + 18 * sizeof(float));
static_assert(offsetof(EngineSnapshot, tuning_hz) == kFirstFloat + 20 * sizeof(float));
static_assert(kFloatsEnd == kFirstFloat + 22 * sizeof(float));
// The four percussion flags come first, the two other flags right after the
// floats.
static_assert(offsetof(EngineSnapshot, percussion_fast) == 3 && kFirstFloat == 4);
static_assert(offsetof(EngineSnapshot, key_compression) == kFloatsEnd &&
              offsetof(EngineSnapshot, vintage) == kFloatsEnd + 1);

// Four floats at `offset` bytes into the snapshot.
__m128 floats_at(const EngineSnapshot& s, std::size_t offset) {
    return _mm_loadu_ps(reinterpret_cast<const float*>(reinterpret_cast<const char*>(&s) + offset));
}

} // namespace

bool snapshots_equal(const EngineSnapshot& a, const EngineSnapshot& b) {
    // Five loads cover the first 20 floats; the sixth ends at the tuning,
    // overlapping the fifth. The float compares make NaN unequal to itself
    // and 0 equal to -0, as == does.
    constexpr std::size_t kTuningEnd = kFloatsEnd - sizeof(float);
    __m128 equal = _mm_cmpeq_ps(floats_at(a, kFirstFloat), floats_at(b, kFirstFloat));
    for (std::size_t offset = kFirstFloat + 16; offset < kFirstFloat + 80; offset += 16) {
        equal = _mm_and_ps(equal, _mm_cmpeq_ps(floats_at(a, offset), floats_at(b, offset)));
    }
    equal = _mm_and_ps(equal,
                       _mm_cmpeq_ps(floats_at(a, kTuningEnd - 16), floats_at(b, kTuningEnd - 16)));
    std::uint32_t flags_a = 0;
    std::uint32_t flags_b = 0;
    std::memcpy(&flags_a, &a, 4);
    std::memcpy(&flags_b, &b, 4);
    const bool flags_equal =
        flags_a == flags_b && a.key_compression == b.key_compression && a.vintage == b.vintage;
    return flags_equal && a.expression == b.expression && _mm_movemask_ps(equal) == 0xF;
}

bool same_registration(const EngineSnapshot& a, const EngineSnapshot& b) {
    // The flags and the 20 drawbars come first, up to the tuning: the same
    // bits, and no drawbar that is not a number (which never counts as the
    // same).
    constexpr std::size_t kTuning = offsetof(EngineSnapshot, tuning_hz);
    if (std::memcmp(&a, &b, kTuning) != 0) {
        return false;
    }
    __m128 numbers = _mm_cmpeq_ps(floats_at(a, kFirstFloat), floats_at(a, kFirstFloat));
    for (std::size_t offset = kFirstFloat + 16; offset < kTuning; offset += 16) {
        numbers = _mm_and_ps(numbers, _mm_cmpeq_ps(floats_at(a, offset), floats_at(a, offset)));
    }
    return _mm_movemask_ps(numbers) == 0xF;
}

} // namespace kelvar_dsp::synthesis::tavlin
