#include "kelvar_ui/widgets/reverb_echo/echo_profile.hpp"

#include "kelvar_dsp/effects/reverb/reverb.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvar_ui::widgets::reverb_echo {

namespace {

constexpr float kQuantSteps = 200.0f;

// v as an unsigned 32-bit number: NaN and negatives give 0, values past the
// largest give the largest, the rest truncate (v is already whole).
std::uint32_t saturate_u32(float v) {
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 4294967295.0f) {
        return 4294967295u;
    }
    return static_cast<std::uint32_t>(v);
}

std::uint32_t quantise_unit(float v) {
    // max(0, NaN) is 0: a NaN setting quantises to 0.
    return saturate_u32(std::round(std::min(std::max(0.0f, v), 1.0f) * kQuantSteps));
}

} // namespace

EchoProfileKey EchoProfileKey::of(float size, float damp, float width, float pre_delay_s,
                                  std::uint8_t algorithm) {
    return {quantise_unit(size), quantise_unit(damp), quantise_unit(width),
            saturate_u32(std::round(pre_delay_s * 1000.0f)), algorithm};
}

EchoProfile compute_echo_profile(const EchoSettings& settings) {
    const EchoProfileKey key = settings.key();
    kelvar_dsp::effects::Reverb reverb(kSimulationRate_hz);
    // The reverb holds the pre-delay to 0 .. 0.25 s but ignores what is not
    // finite: an endless pre-delay is the longest, as in the key, and a NaN
    // stays none.
    const float pre_delay_s = settings.pre_delay_s > std::numeric_limits<float>::max()
                                  ? std::numeric_limits<float>::max()
                                  : settings.pre_delay_s;
    reverb.set_predelay(pre_delay_s);
    const kelvar_dsp::effects::ReverbSettings quantised{
        .size = static_cast<float>(key.size_q) / kQuantSteps,
        .damp = static_cast<float>(key.damp_q) / kQuantSteps,
        .width = static_cast<float>(key.width_q) / kQuantSteps,
        .mix = 1.0f,
        .algorithm = key.algorithm,
    };
    EchoProfile profile{};
    for (std::size_t n = 0; n < kSimulationSteps; ++n) {
        const float x = n == 0 ? 1.0f : 0.0f;
        const kelvar_dsp::effects::StereoSample out = reverb.process_wet({x, x}, quantised);
        EchoPeak& bin = profile[n / kSamplesPerBin];
        // A NaN fails the comparison and leaves the peak alone.
        const float left = std::fabs(out.left);
        const float right = std::fabs(out.right);
        if (left > bin.left) {
            bin.left = left;
        }
        if (right > bin.right) {
            bin.right = right;
        }
    }
    return profile;
}

float profile_peak(const EchoProfile& profile) {
    float peak = 0.0f;
    for (const EchoPeak& bin : profile) {
        peak = std::max(peak, std::max(bin.left, bin.right));
    }
    return peak;
}

const EchoProfile& EchoProfileCache::profile(const EchoSettings& settings) {
    const EchoProfileKey key = settings.key();
    if (!key_ || *key_ != key) {
        profile_ = compute_echo_profile(settings);
        key_ = key;
    }
    return profile_;
}

} // namespace kelvar_ui::widgets::reverb_echo
