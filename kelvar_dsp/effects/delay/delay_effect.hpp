#pragma once

#include "kelvar_dsp/effects/delay/delay_settings.hpp"
#include "kelvar_dsp/effects/delay/feedback_filter.hpp"
#include "kelvar_dsp/effects/delay/modulated_delay_line.hpp"
#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"

#include <cstdint>
#include <limits>
#include <span>

namespace kelvar_dsp::effects {

// The stereo delay. Digital, Ping-Pong and Tape share a pair of plain lines
// (Ping-Pong changes how they are fed, Tape adds wow, flutter and soft
// saturation, growing in over 200 ms); BBD runs its own bucket-brigade pair
// and takes over in 20 ms. The cuts act inside the loop, and the time
// glides toward its setting at 0.5 s per second.
class DelayEffect {
public:
    using Settings = DelaySettings;

    static const Settings& settings_from_frame(const EffectFrameValues& frame) {
        return frame.delay;
    }

    // Lines for `max_time_s` (the chain passes 2.5 s).
    DelayEffect(float sample_rate_hz, float max_time_s);

    // Silences every line and filter; the next sample snaps the time and the
    // type gains to its settings. The time, gains and cut coefficients
    // otherwise keep their values.
    void clear();

    // One stereo sample, already mixed dry/wet. Inputs that are not finite
    // count as silence.
    StereoSample process(StereoSample input, const DelaySettings& settings);

    // `process` over a run of samples with the same settings, in place
    // (`left` and `right` of the same length): exactly the samples `process`
    // gives one by one. Once the BBD plays alone at its time, the rest of the
    // run goes through its lines' block step.
    void process_block(std::span<float> left, std::span<float> right,
                       const DelaySettings& settings);

    float sample_rate() const { return sample_rate_; }
    float max_time_s() const { return max_time_s_; }

private:
    StereoSample run_plain_lines(const StereoSample& input, float feedback);
    float target_time(const DelaySettings& settings) const;
    void update_cuts(const DelaySettings& settings);
    bool bbd_alone(const DelaySettings& settings) const;
    void run_bbd_alone(std::span<float> left, std::span<float> right,
                       const DelaySettings& settings);
    StereoSample advance_tape(float& wow_phase, float& flutter_phase, float tape_gain) const;
    bool tape_alone(const DelaySettings& settings) const;
    void run_tape_alone(std::span<float> left, std::span<float> right,
                        const DelaySettings& settings);
    struct PlainRun;
    PlainRun start_plain_run(const DelaySettings& settings);
    void end_plain_run(const PlainRun& run);
    static StereoSample plain_run_step(PlainRun& run, float& left, float& right,
                                       const StereoSample& delayed);
    bool plain_alone(const DelaySettings& settings) const;
    void run_plain_alone(std::span<float> left, std::span<float> right,
                         const DelaySettings& settings);
    static void feed_plain_lines(const StereoSample& input, const StereoSample& delayed,
                                 float feedback, float ping_pong_gain, float& write_left,
                                 float& write_right);

    float sample_rate_;
    float max_time_s_;
    DelayLine plain_left_;
    DelayLine plain_right_;
    ModulatedDelayLine bbd_;
    FeedbackFilter plain_filter_left_;
    FeedbackFilter plain_filter_right_;
    float low_cut_cached_hz_ = std::numeric_limits<float>::quiet_NaN();
    float high_cut_cached_hz_ = std::numeric_limits<float>::quiet_NaN();
    FeedbackFilterCoefs cut_coefs_;
    float time_s_ = 0.3f;
    float tape_gain_ = 0.0f;
    float ping_pong_gain_ = 0.0f;
    float bbd_gain_ = 0.0f;
    float wow_phase_ = 0.0f;
    float flutter_phase_ = 0.0f;
    bool plain_active_ = true;
    bool bbd_active_ = true;
    bool first_ = true;
    DelayType last_plain_type_ = DelayType::Digital;
    // Per-sample steps of the glide and of the three type fades.
    float glide_step_s_;
    float bbd_step_;
    float tape_step_;
    float ping_pong_step_;
    SaturationKernel saturate_;
};

} // namespace kelvar_dsp::effects
