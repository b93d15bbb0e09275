#pragma once

namespace kelvar_dsp::synthesis::tavlin {

// How keys move: the click amount shapes contact bounce and glide, the two
// travel times span the key's fall from full velocity to velocity 0. Owned by
// the plug-in and read by the manuals whenever a key goes down or up.
struct KeyTravelSettings {
    float click = 0.5f;            // 0..1, the "Key Click" amount
    float fast_travel_s = 0.0005f; // key travel at full velocity
    float slow_travel_s = 0.004f;  // key travel at velocity 0
};

} // namespace kelvar_dsp::synthesis::tavlin
