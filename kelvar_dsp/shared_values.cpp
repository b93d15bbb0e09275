/*
 * A heap array of atomic floats, sized once and zeroed, then stored and loaded slot by slot with
 * relaxed order.
 */
#include "kelvar_dsp/shared_values.hpp"

namespace kelvar_dsp {

SharedValues::SharedValues(std::size_t length)
    : length_(length), values_(std::make_unique<std::atomic<float>[]>(length)) {
    for (std::size_t i = 0; i < length_; ++i) {
        values_[i].store(0.0f, std::memory_order_relaxed);
    }
}

void SharedValues::publish(const float* values, std::size_t count) {
    for (std::size_t i = 0; i < length_; ++i) {
        // A null source or a short count zeroes the later slots, so no stale value from an earlier
        // block remains; values past the length are ignored.
        const float value = (values != nullptr && i < count) ? values[i] : 0.0f;
        values_[i].store(value, std::memory_order_relaxed);
    }
}

float SharedValues::get(std::size_t index) const {
    return index < length_ ? values_[index].load(std::memory_order_relaxed) : 0.0f;
}

} // namespace kelvar_dsp
