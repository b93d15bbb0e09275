/*
 * Builds the presence high shelf as a single-precision biquad at the fixed 3 kHz corner through
 * the shared EQ designer.
 */
#include "kelvar_dsp/effects/distortion/presence_design.hpp"

namespace kelvar_dsp::effects::distortion {

eq::BiquadCoefficients<float> presence_shelf_design(float gain_db, float sample_rate_hz) {
    const eq::EqBand shelf{
        .kind = eq::EqBandKind::HighShelf, .frequency_hz = kPresenceCorner_hz, .gain_db = gain_db};
    return eq::Biquad::design_f32(shelf, sample_rate_hz);
}

} // namespace kelvar_dsp::effects::distortion
