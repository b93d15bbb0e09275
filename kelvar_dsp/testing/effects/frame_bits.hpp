#pragma once

// For tests: every setting of an effect frame as its bits, in key order, so
// that two frames compare bit for bit (NaN and the sign of zero included),
// whatever the padding between the fields holds.

#include "kelvar_dsp/params/fx/fx_params.hpp"

#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace kelvar_dsp::effects::testing {

inline std::vector<std::uint32_t> frame_bits(const params::fx::FxParams& fx,
                                             const EffectFrameValues& frame) {
    std::vector<std::uint32_t> bits;
    params::fx::for_each_group(fx, frame, [&bits](const auto& group, const auto& settings) {
        params::fx::for_each_setting(group, settings, [&bits](const auto&, const auto& field) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, float>) {
                bits.push_back(std::bit_cast<std::uint32_t>(field));
            } else {
                bits.push_back(static_cast<std::uint32_t>(field));
            }
        });
    });
    return bits;
}

} // namespace kelvar_dsp::effects::testing
