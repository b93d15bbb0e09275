#pragma once

// What the Reverb slot does to one click: the slot's own reverb, built for
// 24 kHz, runs its wet step for two seconds on a unit impulse with the
// panel's settings, and each channel is reduced to the peak of every 100
// samples. Size, damping and width are quantised to 1/200 first; the
// pre-delay is used as it is, so that the profile starts where the line of
// the view marks it. The cache key rounds the pre-delay to whole
// milliseconds as well, so that a knob or a handle that moves by less than a
// step reuses the profile.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelvar_ui::widgets::reverb_echo {

inline constexpr float kSimulationRate_hz = 24000.0f;
inline constexpr std::size_t kSimulationSteps = 48000; // two seconds
inline constexpr std::size_t kSamplesPerBin = 100;
inline constexpr std::size_t kProfileBins = kSimulationSteps / kSamplesPerBin;

struct EchoProfileKey {
    std::uint32_t size_q = 0;  // round(clamp(size, 0, 1) x 200)
    std::uint32_t damp_q = 0;  // round(clamp(damp, 0, 1) x 200)
    std::uint32_t width_q = 0; // round(clamp(width, 0, 1) x 200)
    std::uint32_t pre_ms = 0;  // round(pre-delay x 1000), saturated to 0 .. 2^32 - 1
    std::uint8_t algorithm = 0;

    friend bool operator==(const EchoProfileKey&, const EchoProfileKey&) = default;

    // Rounding halves away from zero; NaN gives 0 throughout.
    static EchoProfileKey of(float size, float damp, float width, float pre_delay_s,
                             std::uint8_t algorithm);
};

// The values the view draws, as the slot runs with them.
struct EchoSettings {
    float size = 0.5f;
    float damp = 0.5f;
    float stereo_width = 1.0f;
    float pre_delay_s = 0.0f;
    std::uint8_t algorithm = 0;

    EchoProfileKey key() const {
        return EchoProfileKey::of(size, damp, stereo_width, pre_delay_s, algorithm);
    }
};

struct EchoPeak {
    float left = 0.0f;
    float right = 0.0f;

    friend bool operator==(const EchoPeak&, const EchoPeak&) = default;
};

using EchoProfile = std::array<EchoPeak, kProfileBins>;

// The 48000 wet steps and their bin peaks (NaN samples are skipped), at the
// key's size, damping and width and the exact pre-delay. A few milliseconds
// of work: it runs on the editor thread when a key changes.
EchoProfile compute_echo_profile(const EchoSettings& settings);

// The largest of all peaks, 0 for a silent profile.
float profile_peak(const EchoProfile& profile);

// The profile of the last settings asked for, computed again only when
// their key changes.
class EchoProfileCache {
public:
    const EchoProfile& profile(const EchoSettings& settings);

private:
    std::optional<EchoProfileKey> key_;
    EchoProfile profile_{};
};

} // namespace kelvar_ui::widgets::reverb_echo
