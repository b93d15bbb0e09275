/*
 * Steps one key contact per call. Nothing happens until switch_time_s; after that, level follows a
 * one-pole glide toward fully closed (1) or open (0). Inside any bounce window, the target dips by
 * bounce_depth instead.
 */
#include "kelvar_dsp/synthesis/tavlin/key_contact.hpp"

#include <cmath>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// A contact only settles this long after its switch point, which is after
// every bounce window has ended.
constexpr float kMinSettleTime_s = 0.0016f;
// The distance below which a level counts as having reached its final value.
constexpr float kSettleDistance = 1e-4f;

} // namespace

bool KeyContact::advance(float time_step_s, float coefficient) {
    elapsed_s = elapsed_s + time_step_s;
    if (switched == 0) {
        if (elapsed_s < switch_time_s) {
            return false;
        }
        switched = 1;
    }
    const float t = elapsed_s - switch_time_s;
    const float final_level = closing != 0 ? 1.0f : 0.0f;
    float target = final_level;
    for (int i = 0; i < bounce_count; ++i) {
        if (bounce_windows[i].start_s <= t && t < bounce_windows[i].end_s) {
            target = closing != 0 ? 1.0f - bounce_depth : bounce_depth;
            break;
        }
    }
    // With coefficient 0.5 toward target 1, a level of 0 goes to 0.5, then 0.75.
    level = level + coefficient * (target - level);
    // Both conditions are needed: a near-final level inside a bounce window or before 1.6 ms does
    // not settle. Settling snaps the level exactly to its final value.
    if (t > kMinSettleTime_s && std::fabs(level - final_level) < kSettleDistance) {
        level = final_level;
        return true;
    }
    return false;
}

} // namespace kelvar_dsp::synthesis::tavlin
