#pragma once

// A fixed-length array of floats that the audio thread publishes after each
// block and the editor reads. Per-value atomics without ordering: the editor
// may see a block's values half published, which a display tolerates.

#include <atomic>
#include <cstddef>
#include <memory>

namespace kelvar_dsp {

class SharedValues {
public:
    explicit SharedValues(std::size_t length);

    std::size_t length() const { return length_; }

    // Stores values[i] into slot i for i < count and 0 into every further slot.
    void publish(const float* values, std::size_t count);

    // The slot's value, or 0 for an index at or beyond the length.
    float get(std::size_t index) const;

private:
    std::size_t length_;
    std::unique_ptr<std::atomic<float>[]> values_;
};

} // namespace kelvar_dsp
