#pragma once

#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

// Seconds after the switch point during which a contact bounces.
struct BounceWindow {
    float start_s = 0.0f;
    float end_s = 0.0f;
};

// One contact of one key: it connects a tonewheel to a drawbar bus, switches
// at its own point of the key travel, may bounce right after and glides
// between open (0) and closed (1).
struct KeyContact {
    std::array<BounceWindow, 3> bounce_windows{};
    float level = 0.0f;
    float trim = 1.0f;
    float position = 0.0f;      // fraction of the key travel at which it switches
    float smoothing_s = 0.003f; // glide time constant
    float elapsed_s = 0.0f;     // since the last key event of this contact
    float switch_time_s = 0.0f;
    float bounce_depth = 0.0f;
    std::uint8_t bounce_count = 0;
    std::uint8_t closing = 0;
    std::uint8_t switched = 1;
    std::uint8_t active = 0;

    // Moves the contact by one time step with glide coefficient `coefficient`;
    // true once it has settled exactly on its final level.
    bool advance(float time_step_s, float coefficient);
};

// One connection of a contact to a wheel on a bus.
struct ContactTap {
    float weight = 1.0f;
    std::uint8_t wheel = 0;
    std::uint8_t bus = 0;
};

inline constexpr int kMaxTapsPerContact = 4;

struct ContactTaps {
    std::array<ContactTap, kMaxTapsPerContact> taps{};
    std::uint8_t count = 0;
};

} // namespace kelvar_dsp::synthesis::tavlin
