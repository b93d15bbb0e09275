#pragma once

#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/eq/biquad.hpp"
#include "kelvar_dsp/effects/eq/eq_settings.hpp"
#include "kelvar_dsp/effects/eq/stereo_biquad.hpp"
#include "kelvar_dsp/effects/eq/stereo_cascade.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace kelvar_dsp::effects::eq {

inline constexpr int kEqBandCount = 5;

using EqBands = std::array<EqBand, kEqBandCount>;

// The five-band equalizer of the EQ slot: low cut, low shelf, mid peak,
// high shelf and high cut in series, in double precision, each band
// magnitude-matched (Biquad::design_matched). Bands that come or go fade
// over 10 ms; one that is redesigned while on keeps its level and states.
class Equalizer {
public:
    using Settings = EqSettings;

    static const Settings& settings_from_frame(const EffectFrameValues& frame) { return frame.eq; }

    explicit Equalizer(float sample_rate_hz);

    // The instructions long blocks run on, the widest the CPU has unless
    // set otherwise (only ever to one the CPU runs, see cpu_runs).
    void set_kernel(CascadeKernel kernel) { kernel_ = kernel; }

    // Every band off with zero coefficients and states; the next sample
    // designs the active bands afresh and fades them in.
    void clear();

    // One stereo sample: inputs that are not finite count as 0, finite ones
    // are held within -100..100; the mix is held within 0..1 (non-finite 0).
    StereoSample process(StereoSample input, const EqSettings& settings);

    // The same steps over a block in place, the settings held for all of it:
    // bit for bit what `process` gives sample by sample. Both spans have the
    // same length.
    void process_block(std::span<float> left, std::span<float> right, const EqSettings& settings);

    // The bands the settings ask for, in series order; the mix is not used.
    static EqBands bands(const EqSettings& settings);

    // The five bands' total response in dB at a frequency, exactly as the
    // slot designs them at that rate; 0 with every band off. The editor's
    // curve draws it.
    static double response_db(const EqSettings& settings, float frequency_hz, float sample_rate_hz);

private:
    struct BandState {
        EqBand key; // the design the coefficients came from; Off while the band is off
        // Left and right sections: the same coefficients, separate states.
        StereoBiquad sections;
        double level = 0.0;
        bool fading_out = false;
        bool finite_design = true;
    };
    using DesignValues = std::array<float, 9>;

    static DesignValues design_values(const EqSettings& settings);
    void follow_settings(const EqSettings& settings);
    // One sample while some band fades: every band steps its level.
    StereoSample process_fading(StereoSample input, float mix);
    // Whether every band is off or on at full level and not fading, and
    // which ones are on; then a sample is the plain cascade of those.
    void find_settled();
    template <int Count>
    void run_settled(std::span<float> left, std::span<float> right, float mix);
    void run_settled_bands(std::span<float> left, std::span<float> right, float mix);

    // The nine band values of the last design, compared bit for bit.
    bool cache_valid_ = false;
    DesignValues cached_values_{};
    std::array<BandState, kEqBandCount> bands_{};
    CascadeKernel kernel_ = best_cascade_kernel();
    bool settled_ = false;
    // Every band on has finite coefficients, as the AVX2 cascade needs.
    bool finite_designs_ = true;
    int active_count_ = 0;
    std::array<std::uint8_t, kEqBandCount> active_{};
    float design_rate_hz_;
    double fade_step_;
};

} // namespace kelvar_dsp::effects::eq
