#include "kelvar_dsp/synthesis/tavlin/engine_snapshot.hpp"

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// Every element compared, without an early exit, so that the loop runs as
// a few vector compares; a NaN compares unequal.
template <std::size_t N>
bool floats_equal(const std::array<float, N>& a, const std::array<float, N>& b) {
    bool equal = true;
    for (std::size_t i = 0; i < N; ++i) {
        equal &= a[i] == b[i];
    }
    return equal;
}

} // namespace

bool snapshots_equal(const EngineSnapshot& a, const EngineSnapshot& b) {
    const bool flags_equal =
        (a.percussion_on == b.percussion_on) & (a.percussion_third == b.percussion_third) &
        (a.percussion_soft == b.percussion_soft) & (a.percussion_fast == b.percussion_fast) &
        (a.key_compression == b.key_compression) & (a.vintage == b.vintage);
    const bool upper_equal = floats_equal(a.upper_drawbars, b.upper_drawbars);
    const bool lower_equal = floats_equal(a.lower_drawbars, b.lower_drawbars);
    const bool pedal_equal = floats_equal(a.pedal_drawbars, b.pedal_drawbars);
    return flags_equal & upper_equal & lower_equal & pedal_equal & (a.tuning_hz == b.tuning_hz) &
           (a.expression == b.expression);
}

} // namespace kelvar_dsp::synthesis::tavlin
