#include "kelvar_dsp/dsp/double_pair_math.hpp"

namespace kelvar_dsp::dsp::pair_math::detail {

// 1 / n! for e^r.
constinit const std::array<Twice, kExpTerms + 1> kExpCoefficients = [] {
    std::array<Twice, kExpTerms + 1> c{};
    double factorial = 1.0;
    for (int n = 0; n <= kExpTerms; ++n) {
        factorial *= n > 0 ? n : 1;
        c[n] = twice(1.0 / factorial);
    }
    return c;
}();

// 1 / (2n + 1) for the atanh series of ln m.
constinit const std::array<Twice, kLogTerms + 1> kLogCoefficients = [] {
    std::array<Twice, kLogTerms + 1> c{};
    for (int n = 0; n <= kLogTerms; ++n) {
        c[n] = twice(1.0 / (2 * n + 1));
    }
    return c;
}();

} // namespace kelvar_dsp::dsp::pair_math::detail
