#include "kelvar_dsp/effects/distortion/half_band.hpp"

namespace kelvar_dsp::effects::distortion {

namespace {

constexpr std::uint64_t kRingMask = kHalfBandTaps - 1;

// sum over k of h[k] ring[newest - k], positions modulo the ring.
float convolve(const std::array<float, kHalfBandTaps>& ring, std::uint64_t newest) {
    float sum = 0.0f;
    for (std::uint64_t k = 0; k < kHalfBandTaps; ++k) {
        sum += kHalfBandCoefficients[k] * ring[(newest - k) & kRingMask];
    }
    return sum;
}

} // namespace

TwiceRatePair HalfBandUpsampler::process(float input) {
    const std::uint64_t n = ++index_;
    ring_[n & kRingMask] = input;
    return {2.0f * convolve(ring_, n), ring_[(n - 15) & kRingMask]};
}

void HalfBandUpsampler::clear() {
    ring_.fill(0.0f);
    index_ = 0;
}

float HalfBandDecimator::process(float first, float second) {
    const std::uint64_t j = ++index_;
    first_ring_[j & kRingMask] = first;
    second_ring_[j & kRingMask] = second;
    return 0.5f * second_ring_[(j - 16) & kRingMask] + convolve(first_ring_, j);
}

void HalfBandDecimator::clear() {
    first_ring_.fill(0.0f);
    second_ring_.fill(0.0f);
    index_ = 0;
}

} // namespace kelvar_dsp::effects::distortion
