#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvar_dsp::effects {

// An all-pass section over a delay of n samples. The Hall's and the Plate's
// diffusers run the lattice form with their coefficient; the Room's run the
// fixed feed-forward form.
//
// The delay is a ring of exactly n samples read and written at one
// position: what is read there is the sample written n samples ago, and the
// new one takes its place.
struct ReverbAllPass {
    std::uint64_t length = 0;
    float coefficient = 0.0f;

    ReverbAllPass(std::uint64_t length_samples, float coefficient_value)
        : length(length_samples), coefficient(coefficient_value),
          ring_(static_cast<std::size_t>(std::max<std::uint64_t>(length_samples, 1)), 0.0f) {}

    // v = x + g r is stored, y = r - g v: a unit-gain all-pass with g.
    float process(float x) {
        const float r = ring_[position_];
        const float v = x + coefficient * r;
        store(dsp::flush_to_zero(v));
        return r - coefficient * v;
    }

    // The Room's form: 0.5 r + x is stored and y = r - x, flat in the long
    // run and cheap.
    float process_room(float x) {
        const float r = ring_[position_];
        store(dsp::flush_to_zero(0.5f * r + x));
        return r - x;
    }

    // process() and process_room() on each sample of x in turn, in place.
    // A run holds at most `length` samples: every read then comes from
    // before the run, so the samples are independent and go four at a time.
    void process_run(std::span<float> x) {
        run(x, [g = coefficient](auto r, auto in, auto& stored) {
            const auto v = in + g * r;
            stored = v;
            return r - g * v;
        });
    }
    void process_room_run(std::span<float> x) {
        run(x, [](auto r, auto in, auto& stored) {
            stored = 0.5f * r + in;
            return r - in;
        });
    }

    void clear() {
        std::fill(ring_.begin(), ring_.end(), 0.0f);
        position_ = 0;
    }

private:
    // `step(r, x, stored)` gives y and sets what is stored before the flush,
    // on floats and on lanes alike.
    template <typename Step>
    void run(std::span<float> x, Step step) {
        const std::size_t size = ring_.size();
        const std::size_t before_wrap = std::min(x.size(), size - position_);
        run_segment(&ring_[position_], x.data(), before_wrap, step);
        run_segment(ring_.data(), x.data() + before_wrap, x.size() - before_wrap, step);
        position_ += x.size();
        if (position_ >= size) {
            position_ -= size;
        }
    }

    template <typename Step>
    static void run_segment(float* ring, float* x, std::size_t count, Step step) {
        using dsp::lanes::Lanes;
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            Lanes stored;
            const Lanes y = step(_mm_loadu_ps(ring + i), _mm_loadu_ps(x + i), stored);
            _mm_storeu_ps(ring + i, dsp::lanes::flush_to_zero(stored));
            _mm_storeu_ps(x + i, y);
        }
        for (; i < count; ++i) {
            float stored;
            const float y = step(ring[i], x[i], stored);
            ring[i] = dsp::flush_to_zero(stored);
            x[i] = y;
        }
    }

    void store(float v) {
        ring_[position_] = v;
        if (++position_ == ring_.size()) {
            position_ = 0;
        }
    }

    std::vector<float> ring_;
    std::size_t position_ = 0;
};

// All-passes of one coefficient with lengths written at 44100 Hz, in order.
inline std::vector<ReverbAllPass> reverb_all_passes(std::span<const float> lengths_at_44100,
                                                    float coefficient, float sample_rate_hz) {
    std::vector<ReverbAllPass> all_passes;
    all_passes.reserve(lengths_at_44100.size());
    for (const float length : lengths_at_44100) {
        all_passes.emplace_back(scaled_length(length, sample_rate_hz, kRoomHallReferenceRate_hz),
                                coefficient);
    }
    return all_passes;
}

} // namespace kelvar_dsp::effects
