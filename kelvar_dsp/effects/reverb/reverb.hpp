#pragma once

#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/reverb/hall_reverb.hpp"
#include "kelvar_dsp/effects/reverb/plate_reverb.hpp"
#include "kelvar_dsp/effects/reverb/reverb_settings.hpp"
#include "kelvar_dsp/effects/reverb/room_reverb.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kelvar_dsp::effects {

// The reverb slot: Room, Hall and Plate side by side behind one pre-delay of
// up to 0.25 s. Size and damp glide over 50 ms and reconfigure the running
// networks at most every 32 samples. Changing the algorithm fades the old
// one's input out and the new one's in over 20 ms while the old tail rings
// on; an algorithm that has been silent and unselected for 0.1 s stops and
// starts again from a cleared state. A pre-delay change cross-fades between
// the two read positions over 20 ms.
//
// The slot's step mixes dry and wet; the wet step alone (the same samples)
// is what the editor's echo picture runs on a private instance. The block
// step gives the one-sample step's samples: it runs the networks over runs
// of up to 64 samples that share their configuration and fades, reading
// each line for the whole run before writing it.
class Reverb {
public:
    using Settings = ReverbSettings;

    static const Settings& settings_from_frame(const EffectFrameValues& frame) {
        return frame.reverb;
    }

    static constexpr std::uint8_t kRoom = 0;
    static constexpr std::uint8_t kHall = 1;
    static constexpr std::uint8_t kPlate = 2;
    static constexpr int kAlgorithmCount = 3;
    static constexpr float kLongestPredelay_s = 0.25f;

    // Every line sized here, for the rate dsp::usable_sample_rate makes of
    // the one given.
    explicit Reverb(float sample_rate_hz);

    // All three networks and the pre-delay lines cleared; the next step
    // starts from its settings as after construction. The LFOs keep turning.
    void clear();
    void clear_room();
    void clear_hall();
    void clear_plate();

    // The pre-delay becomes round(clamp(time_s, 0, 0.25) x fs) samples (at
    // most the line length - 4); a non-finite time is ignored.
    void set_predelay(float time_s);

    // Decay values of one algorithm from the smoothed size and damp.
    void configure(std::uint8_t algorithm);

    // One sample of the slot: dry + (wet - dry) x mix with the inputs as given.
    StereoSample process(StereoSample input, const ReverbSettings& settings);

    // One sample of the wet signal only, after the width stage.
    StereoSample process_wet(StereoSample input, const ReverbSettings& settings);

    // process() on each pair of the spans in turn with the same settings, in
    // place; both spans are the same length.
    void process_block(std::span<float> left, std::span<float> right,
                       const ReverbSettings& settings);
    // process_wet() on each pair of the spans in turn, in place.
    void process_wet_block(std::span<float> left, std::span<float> right,
                           const ReverbSettings& settings);

    float sample_rate() const { return sample_rate_; }
    const RoomReverb& room() const { return room_; }
    const HallReverb& hall() const { return hall_; }
    const PlateReverb& plate() const { return plate_; }

private:
    // The most samples one run of the networks takes.
    static constexpr std::size_t kLongestRun = HallReverb::kLongestBlock;
    static_assert(RoomReverb::kLongestBlock >= kLongestRun &&
                  PlateTank::kLongestRun >= kLongestRun);

    // The settings' glide, the fades and any configuration or restart due at
    // the first sample of a run.
    void begin_sample(const ReverbSettings& settings, std::uint8_t selected);
    // How many samples from here on can run as one.
    std::size_t run_length(std::size_t remaining, std::uint8_t selected,
                           const ReverbSettings& settings) const;
    StereoSample predelayed(float left, float right);
    // predelayed() on each pair in turn.
    void predelay_run(const float* left, const float* right, float* fed_left, float* fed_right,
                      std::size_t length);
    // Only the selected algorithm running, at full input gain.
    bool steady(std::uint8_t selected) const;
    // A run in that state after its first sample's begin_sample.
    void run_steady(float* left, float* right, std::size_t length, const ReverbSettings& settings,
                    std::uint8_t selected, float width, std::optional<float> mix);
    // The block steps: the wet signal mixed into the input by `mix`, or in
    // its place without one.
    void render(std::span<float> left, std::span<float> right, const ReverbSettings& settings,
                std::optional<float> mix);
    static void mix_into(float& left, float& right, StereoSample wet, std::optional<float> mix);
    // `steps` samples' glide of size or damp towards its setting.
    void glide(float& value, float setting, std::size_t steps) const;
    // Whether a glide step leaves the value where it is.
    bool settled(float value, float setting) const;
    // The look at size and damp every kReconfigurePeriod samples; true
    // where it would configure.
    bool reconfiguration_due() const;
    // Counts samples towards the next look at size and damp, for a run
    // whose looks are known to change nothing.
    void count_towards_look(std::size_t samples);
    StereoSample run_algorithm(std::uint8_t algorithm, float left, float right);
    void run_algorithm(std::uint8_t algorithm, std::span<float> left, std::span<float> right);
    // A faded-out algorithm's tail that stays below the silence level for
    // long enough stops.
    void count_silence(std::uint8_t algorithm, std::uint8_t selected, float gain, float left,
                       float right);
    static StereoSample widened(StereoSample wet, float width);
    void clear_algorithm(std::uint8_t algorithm);

    float sample_rate_;
    RoomReverb room_;
    HallReverb hall_;
    PlateReverb plate_;
    DelayLine predelay_left_;
    DelayLine predelay_right_;
    // Delays in samples: the one asked for, and the pair a fade runs between.
    std::uint64_t predelay_target_ = 0;
    std::uint64_t predelay_old_ = 0;
    std::uint64_t predelay_current_ = 0;
    float configured_size_ = 0.5f;
    float configured_damp_ = 0.5f;
    // Input gain of each algorithm, 0..1.
    std::array<float, kAlgorithmCount> algorithm_gains_{};
    std::array<std::uint32_t, kAlgorithmCount> silence_counters_{};
    // Pre-delay cross-fade progress; 1 when idle.
    float predelay_fade_ = 1.0f;
    float size_ = 0.5f;
    float damp_ = 0.5f;
    float smoothing_coefficient_;
    std::uint32_t reconfigure_counter_ = 0;
    float algorithm_fade_step_;
    float predelay_fade_step_;
    std::uint32_t silence_limit_;
    std::array<bool, kAlgorithmCount> active_{true, true, true};
    bool first_ = true;
};

} // namespace kelvar_dsp::effects
