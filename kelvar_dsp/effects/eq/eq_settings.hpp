#pragma once

namespace kelvar_dsp::effects::eq {

// The EQ slot's settings of one sample, or of a stored sound. A low cut at
// 20 Hz or below and a high cut at 20 kHz or above are off, and so is a shelf
// or the peak whose gain is within 0.01 dB of flat. The defaults are the Init
// sound's.
struct EqSettings {
    float low_cut_hz = 20.0f;
    float low_freq_hz = 120.0f;
    float low_gain_db = 0.0f;
    float mid_freq_hz = 1000.0f;
    float mid_gain_db = 0.0f;
    float mid_q = 1.0f;
    float high_freq_hz = 6000.0f;
    float high_gain_db = 0.0f;
    float high_cut_hz = 20000.0f;
    float mix = 0.0f; // 0 dry .. 1 fully equalised

    friend bool operator==(const EqSettings&, const EqSettings&) = default;
};

} // namespace kelvar_dsp::effects::eq
