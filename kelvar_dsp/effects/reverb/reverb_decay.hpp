#pragma once

#include <cstdint>

namespace kelvar_dsp::effects {

// Decay values of one Room comb or Hall line, written by the configuration:
// the loop gain G that decays the line by 60 dB over the decay time, the
// blend b = G^4 between the undamped and the damped signal, and the pole t
// of the damping lowpass s = (1 - t) r + t s.
struct LineParams {
    float gain = 0.0f;
    float blend = 0.0f;
    float damping = 0.0f;
};

// Decay times in seconds from the size 0..1.
// Room: T = -4134 / (log10(0.28 s + 0.7) 44100): 0.61 s at 0, 1.24 s at 0.5, 10.7 s at 1.
double room_decay_time_s(float size);
// Hall: T = 12^s, 1 to 12 s.
double hall_decay_time_s(float size);
// Plate: T = 0.8 10^s, 0.8 to 8 s.
double plate_decay_time_s(float size);

// Damping cutoff Q = 20000 x 20^-damp Hz: 20 kHz at damp 0, 1 kHz at damp 1.
double damping_cutoff_hz(float damp);

// The damping pole t = exp(-2 pi Q / fs) of a one-pole lowpass at Q.
double damping_pole(double cutoff_hz, float sample_rate_hz);

// G = 10^(-3 n / (T fs)), b = G^4, t as given, for a line of n samples.
LineParams line_params(std::uint64_t length_samples, double decay_time_s, double pole,
                       float sample_rate_hz);

// How a network's output gain is normalised from its mean loop: Room by the
// mean of 1 / (1 - P), Hall by the mean of P / (1 - P), over the octaves.
enum class LoopNormalisation : std::uint8_t { Room, Hall };

// The output gain of a Room or Hall network from the mean loop gain and
// blend of its lines and the damping pole: with H(w) = b + (1 - t)(1 - b) /
// (1 - t e^-jw) and P = G^2 |H|^2, the chosen term is averaged over the
// octaves 31.25 Hz, 62.5 Hz, ... up to 8 kHz that lie below 0.45 fs; Room
// gain = 0.0637 / sqrt(mean), Hall gain = 1.95 / sqrt(mean). The reverb's
// lowest rate keeps at least the first octave below 0.45 fs.
float loop_output_gain(LoopNormalisation form, double gain_mean, double blend_mean, double pole,
                       float sample_rate_hz);

} // namespace kelvar_dsp::effects
