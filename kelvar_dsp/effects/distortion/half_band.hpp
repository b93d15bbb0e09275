#pragma once

#include "kelvar_dsp/effects/distortion/kernels.hpp"

#include <array>
#include <cstddef>

namespace kelvar_dsp::effects::distortion {

// One polyphase branch of the half-band lowpass that takes the distortion
// to twice the rate and back: the 32 odd taps h[0..31] of the full filter,
// symmetric about the gap between h[15] and h[16] and summing to 0.5. The
// even phase is the centre tap 0.5 alone. Each pass delays by 15.5 samples
// of the base rate, so up and down together take 31.
inline constexpr int kHalfBandTaps = 32;
inline constexpr std::array<float, kHalfBandTaps> kHalfBandCoefficients{
    -1.5030151e-5f, 7.864987e-5f,   -0.00022725627f, 0.00051963807f, -0.00103572f,
    0.0018792506f,  -0.0031812463f, 0.0051064654f,   -0.007867805f,  0.011759299f,
    -0.017233156f,  0.025089966f,   -0.03700701f,    0.057346255f,   -0.10220145f,
    0.31698915f,    0.31698915f,    -0.10220145f,    0.057346255f,   -0.03700701f,
    0.025089966f,   -0.017233156f,  0.011759299f,    -0.007867805f,  0.0051064654f,
    -0.0031812463f, 0.0018792506f,  -0.00103572f,    0.00051963807f, -0.00022725627f,
    7.864987e-5f,   -1.5030151e-5f,
};

// The most inputs the block forms below take at once.
inline constexpr std::size_t kHalfBandLongestRun = 64;

// sum over k of h[k] window[k], with window[k] the sample k steps back:
// eight running lanes over the taps in order, then a fixed pairwise sum of
// the lanes, so the compiler can keep the lanes in vector registers while
// the result stays the same on every build.
float half_band_sum(const float* window);

// The two samples at twice the rate that one input sample makes: the
// interpolated one between inputs first, then the input itself.
struct TwiceRatePair {
    float interpolated = 0.0f;
    float aligned = 0.0f;
};

// half_band_sum of the window whose newest sample is `newest` and whose
// older ones are window[1..31]; window[0] is not read. The sum is the same
// to the bit: the same products in the same lanes, added in the same order.
float half_band_sum_with_newest(float newest, const float* window);

// The last 32 samples of a stream, newest first, kept twice over so that
// the 32 behind any position lie next to each other in memory.
class HalfBandHistory {
public:
    // Stores x as the newest sample; window()[k] is then the sample k steps back.
    void push(float x) {
        newest_ = (newest_ + kHalfBandTaps - 1) % kHalfBandTaps;
        samples_[newest_] = x;
        samples_[newest_ + kHalfBandTaps] = x;
    }
    // push(x), then half_band_sum(window()). The older samples are read
    // before x is stored: a wide read over a store just made would wait
    // for the store to reach the cache instead of taking its value.
    float push_and_sum(float x) {
        newest_ = (newest_ + kHalfBandTaps - 1) % kHalfBandTaps;
        const float sum = half_band_sum_with_newest(x, &samples_[newest_]);
        samples_[newest_] = x;
        samples_[newest_ + kHalfBandTaps] = x;
        return sum;
    }
    // push of each input in turn (at most kHalfBandLongestRun), with after each
    // push half_band_sum(window()) into sums and window()[tap] into taps,
    // either left out when null; the sums on the given kernel. All inputs
    // are stored before any sum is taken, so the sums read no value still on
    // its way to the cache.
    void push_block(const float* inputs, std::size_t count, float* sums, float* taps,
                    std::size_t tap, DistortionKernel kernel);
    const float* window() const { return &samples_[newest_]; }
    void clear() {
        samples_.fill(0.0f);
        newest_ = 0;
    }

private:
    std::array<float, 2 * kHalfBandTaps> samples_{};
    std::size_t newest_ = 0;
};

// Interpolator to twice the rate: interpolated = 2 sum h[k] d[n - k], the
// aligned sample d[n - 15] (the centre tap's 0.5 doubled by the zero
// stuffing).
class HalfBandUpsampler {
public:
    TwiceRatePair process(float input) {
        const float sum = history_.push_and_sum(input);
        return {2.0f * sum, history_.window()[15]};
    }
    // process of each input in turn; at most kHalfBandLongestRun inputs.
    void process_block(const float* inputs, float* interpolated, float* aligned, std::size_t count,
                       DistortionKernel kernel);
    void clear() { history_.clear(); }

private:
    HalfBandHistory history_;
};

// Decimator back to the base rate: 0.5 second[j - 16] + sum h[k] first[j - k],
// over the interpolated (first) and aligned (second) streams.
class HalfBandDecimator {
public:
    float process(float first, float second) {
        const float sum = first_.push_and_sum(first);
        second_.push(second);
        return 0.5f * second_.window()[16] + sum;
    }
    // process of each pair in turn; at most kHalfBandLongestRun pairs.
    void process_block(const float* first, const float* second, float* outputs, std::size_t count,
                       DistortionKernel kernel);
    void clear() {
        first_.clear();
        second_.clear();
    }

private:
    HalfBandHistory first_;
    HalfBandHistory second_;
};

} // namespace kelvar_dsp::effects::distortion
