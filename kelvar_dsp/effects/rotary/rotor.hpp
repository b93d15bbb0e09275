#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kelvar_dsp::effects::rotary {

// The speed setting, by the value the speed parameter stores.
enum class RotarySpeed : std::uint8_t {
    Stop = 0,
    Slow = 1,
    Fast = 2,
};

// How one rotor of the cabinet moves: its speeds in revolutions per second
// (negative turns the other way), the times in which it covers 95 % of a
// speed change, and the radius at which its sound leaves it.
struct RotorDesign {
    std::array<double, 3> speeds_rps; // by RotarySpeed
    double accelerate_s;
    double decelerate_s;
    double brake_s;
    float radius_m;
};

// The horn is light and quick; the drum is heavy, slow to follow and turns
// the other way.
inline constexpr RotorDesign kHornDesign{{0.0, 0.7333333333333333, 6.7}, 1.8, 2.4, 0.6, 0.15f};
inline constexpr RotorDesign kDrumDesign{{0.0, -0.7, -6.2}, 7.0, 5.5, 1.375, 0.05f};

// One rotor's motion. The speed follows its target through a one-pole step
// whose coefficient covers 95 % of a change in the design's time:
// c = 1 - exp(ln 0.05 / (T fs)).
class Rotor {
public:
    Rotor(const RotorDesign& design, float sample_rate_hz);

    // One sample: speed += (target - speed) c, with the brake's coefficient
    // while braking, else the accelerating or decelerating one; a rotor that
    // is to stop and turns slower than 0.01 revolutions per second stands.
    void step(double target_rps, bool braking);
    // As many steps as `phases` holds, with one target, each step's phase
    // written there: the same as calling step that often.
    void step_block(double target_rps, bool braking, std::span<double> phases);
    // step_block on two rotors, their steps interleaved so that one's
    // recursions run while the other's wait.
    static void step_blocks(Rotor& first, double first_target_rps, std::span<double> first_phases,
                            Rotor& second, double second_target_rps,
                            std::span<double> second_phases, bool braking);

    const RotorDesign& design() const { return *design_; }
    // Revolutions, 0 to below 1.
    double phase() const { return phase_; }
    double speed_rps() const { return speed_rps_; }

private:
    // The speed after one step from `speed_rps`.
    double next_speed(double target_rps, bool braking, double speed_rps) const;
    // Whether a step toward the target leaves the speed as it is.
    bool settled(double target_rps, bool braking) const;
    // One step of a settled rotor's phase, `turn` its speed / rate.
    double settled_phase(double phase, double turn) const;

    const RotorDesign* design_;
    double phase_ = 0.0;
    double speed_rps_ = 0.0;
    double accelerate_;
    double decelerate_;
    double brake_;
    double sample_rate_hz_;
};

} // namespace kelvar_dsp::effects::rotary
