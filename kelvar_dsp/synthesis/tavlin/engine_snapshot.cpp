#include "kelvar_dsp/synthesis/tavlin/engine_snapshot.hpp"

namespace kelvar_dsp::synthesis::tavlin {

namespace {

template <std::size_t N>
bool floats_equal(const std::array<float, N>& a, const std::array<float, N>& b) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!(a[i] == b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool snapshots_equal(const EngineSnapshot& a, const EngineSnapshot& b) {
    return a.percussion_on == b.percussion_on && a.percussion_third == b.percussion_third &&
           a.percussion_soft == b.percussion_soft && a.percussion_fast == b.percussion_fast &&
           floats_equal(a.upper_drawbars, b.upper_drawbars) &&
           floats_equal(a.lower_drawbars, b.lower_drawbars) &&
           floats_equal(a.pedal_drawbars, b.pedal_drawbars) && a.tuning_hz == b.tuning_hz &&
           a.expression == b.expression && a.key_compression == b.key_compression &&
           a.vintage == b.vintage;
}

} // namespace kelvar_dsp::synthesis::tavlin
