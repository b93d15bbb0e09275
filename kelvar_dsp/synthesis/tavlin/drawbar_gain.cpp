#include "kelvar_dsp/synthesis/tavlin/drawbar_gain.hpp"

#include "kelvar_dsp/dsp/decibels.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// Level of each whole drawbar position in dB; position 0 is silent and is
// reached by a straight line from position 1 instead.
constexpr std::array<float, 9> kDrawbarDb = {-INFINITY, -32.1f, -26.1f, -20.0f, -15.2f,
                                             -10.5f,    -6.0f,  -3.0f,  0.0f};
// Gain of position 1, 10^(-32.1 / 20).
constexpr float kFirstPositionGain = 0.024831336f;
constexpr float kMaxPosition = 8.0f;

} // namespace

float drawbar_gain(float position) {
    if (std::isnan(position)) {
        return 0.0f;
    }
    const float x = std::clamp(position, 0.0f, kMaxPosition);
    const int k = static_cast<int>(x);
    const int j = std::min(k, 7);
    const float t = x - static_cast<float>(j);
    if (k == 0) {
        return t * kFirstPositionGain;
    }
    const float db = (1.0f - t) * kDrawbarDb[j] + t * kDrawbarDb[j + 1];
    return dsp::db_to_gain(db);
}

} // namespace kelvar_dsp::synthesis::tavlin
