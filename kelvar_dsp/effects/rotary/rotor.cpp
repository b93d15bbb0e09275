#include "kelvar_dsp/effects/rotary/rotor.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace kelvar_dsp::effects::rotary {

namespace {

// -ln 0.05: a time T covers 95 % of the change.
constexpr double kNinetyFivePercent = 2.995732273553991;
// Slower than this, a rotor that is to stop stops.
constexpr double kRestingSpeed_rps = 0.01;

double speed_coefficient(double time_s, double sample_rate_hz) {
    return -std::expm1(-kNinetyFivePercent / (time_s * sample_rate_hz));
}

// turned - floor(turned), a whole turn counting as 0. A step turns less
// than one revolution, so from a phase within 0..1 the turn lies within
// -1..2 and floor is -1, 0 or 1: adding 1, +0 or -1 gives the same bits
// (+0 also turns -0 into +0, as -0 - floor(-0) does) without the long
// conversion through an integer on every sample.
double next_phase(double phase, double speed_rps, double sample_rate_hz) {
    const double turned = phase + speed_rps / sample_rate_hz;
    double wrapped = 0.0;
    if (turned >= -1.0 && turned < 2.0) {
        wrapped = turned + (turned >= 1.0 ? -1.0 : turned < 0.0 ? 1.0 : 0.0);
    } else {
        wrapped = turned - std::floor(turned);
    }
    // A tiny negative turn rounds up to a whole revolution, which is 0 again.
    return wrapped >= 1.0 ? 0.0 : wrapped;
}

} // namespace

Rotor::Rotor(const RotorDesign& design, float sample_rate_hz)
    : design_(&design), accelerate_(speed_coefficient(design.accelerate_s, sample_rate_hz)),
      decelerate_(speed_coefficient(design.decelerate_s, sample_rate_hz)),
      brake_(speed_coefficient(design.brake_s, sample_rate_hz)), sample_rate_hz_(sample_rate_hz) {}

double Rotor::next_speed(double target_rps, bool braking, double speed_rps) const {
    const double coefficient = braking                                      ? brake_
                               : std::abs(target_rps) > std::abs(speed_rps) ? accelerate_
                                                                            : decelerate_;
    const double speed = speed_rps + (target_rps - speed_rps) * coefficient;
    return target_rps == 0.0 && std::abs(speed) < kRestingSpeed_rps ? 0.0 : speed;
}

void Rotor::step(double target_rps, bool braking) {
    speed_rps_ = next_speed(target_rps, braking, speed_rps_);
    phase_ = next_phase(phase_, speed_rps_, sample_rate_hz_);
}

bool Rotor::settled(double target_rps, bool braking) const {
    return std::bit_cast<std::uint64_t>(next_speed(target_rps, braking, speed_rps_)) ==
           std::bit_cast<std::uint64_t>(speed_rps_);
}

double Rotor::settled_phase(double phase, double turn) const {
    // Within the turn the phase is the sum itself; only a wrap (or a zero,
    // whose sign the wrap settles) takes the full step, so a loop carries
    // no more than one addition from sample to sample.
    const double turned = phase + turn;
    return turned > 0.0 && turned < 1.0 ? turned : next_phase(phase, speed_rps_, sample_rate_hz_);
}

void Rotor::step_block(double target_rps, bool braking, std::span<double> phases) {
    // Once the speed has settled where a step no longer moves it, it stays
    // there while the target does: only the phase still turns.
    if (settled(target_rps, braking)) {
        const double turn = speed_rps_ / sample_rate_hz_;
        for (double& out : phases) {
            phase_ = settled_phase(phase_, turn);
            out = phase_;
        }
        return;
    }
    double speed = speed_rps_;
    double phase = phase_;
    for (double& out : phases) {
        speed = next_speed(target_rps, braking, speed);
        phase = next_phase(phase, speed, sample_rate_hz_);
        out = phase;
    }
    speed_rps_ = speed;
    phase_ = phase;
}

void Rotor::step_blocks(Rotor& first, double first_target_rps, std::span<double> first_phases,
                        Rotor& second, double second_target_rps, std::span<double> second_phases,
                        bool braking) {
    if (first_phases.size() != second_phases.size()) {
        first.step_block(first_target_rps, braking, first_phases);
        second.step_block(second_target_rps, braking, second_phases);
        return;
    }
    // Locals, so that the stores of the phases need not be followed by
    // reloads of the members.
    double first_phase = first.phase_;
    double second_phase = second.phase_;
    if (first.settled(first_target_rps, braking) && second.settled(second_target_rps, braking)) {
        const double first_turn = first.speed_rps_ / first.sample_rate_hz_;
        const double second_turn = second.speed_rps_ / second.sample_rate_hz_;
        for (std::size_t k = 0; k < first_phases.size(); ++k) {
            first_phase = first.settled_phase(first_phase, first_turn);
            second_phase = second.settled_phase(second_phase, second_turn);
            first_phases[k] = first_phase;
            second_phases[k] = second_phase;
        }
    } else {
        // A rotor that has settled takes the full step all the same, which
        // leaves its speed where it is.
        double first_speed = first.speed_rps_;
        double second_speed = second.speed_rps_;
        for (std::size_t k = 0; k < first_phases.size(); ++k) {
            first_speed = first.next_speed(first_target_rps, braking, first_speed);
            second_speed = second.next_speed(second_target_rps, braking, second_speed);
            first_phase = next_phase(first_phase, first_speed, first.sample_rate_hz_);
            second_phase = next_phase(second_phase, second_speed, second.sample_rate_hz_);
            first_phases[k] = first_phase;
            second_phases[k] = second_phase;
        }
        first.speed_rps_ = first_speed;
        second.speed_rps_ = second_speed;
    }
    first.phase_ = first_phase;
    second.phase_ = second_phase;
}

} // namespace kelvar_dsp::effects::rotary
