#include "kelvar_dsp/dsp/double_pair_math.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelvar_dsp::dsp::pair_math {
namespace {

double first(Pair v) {
    return _mm_cvtsd_f64(v);
}
double second(Pair v) {
    return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}

// Each function against the math library's double result, over its range
// in fine steps, both lanes with different arguments.
TEST(DoublePairMath, StaysWithinAFewUnitsOfTheMathLibrary) {
    double exp_error = 0.0;
    double expm1_error = 0.0;
    double tanh_error = 0.0;
    for (double y = -45.0; y <= 45.0; y += 0.0000731) {
        const Pair e = exp(_mm_setr_pd(y, -y));
        exp_error = std::max({exp_error, std::fabs(first(e) / std::exp(y) - 1.0),
                              std::fabs(second(e) / std::exp(-y) - 1.0)});
        if (y != 0.0) {
            const Pair m = expm1(_mm_setr_pd(y, -y));
            expm1_error = std::max({expm1_error, std::fabs(first(m) / std::expm1(y) - 1.0),
                                    std::fabs(second(m) / std::expm1(-y) - 1.0)});
            const Pair t = tanh(_mm_setr_pd(y / 4.0, -y / 4.0));
            tanh_error = std::max({tanh_error, std::fabs(first(t) / std::tanh(y / 4.0) - 1.0),
                                   std::fabs(second(t) / std::tanh(-y / 4.0) - 1.0)});
        }
    }
    EXPECT_LT(exp_error, 1e-15);
    EXPECT_LT(expm1_error, 1e-15);
    EXPECT_LT(tanh_error, 1e-15);

    double log_error = 0.0;
    for (double x = 1e-6; x <= 1e6; x *= 1.0000113) {
        const Pair l = log(_mm_setr_pd(x, 1.0 / x));
        log_error = std::max({log_error, std::fabs(first(l) - std::log(x)),
                              std::fabs(second(l) - std::log(1.0 / x))});
    }
    // Absolute: ln x passes through 0 at 1, where a relative bound means nothing.
    EXPECT_LT(log_error, 4e-15);

    // The ends: exact 1 and 0 where the library is, tanh saturating at 1.
    EXPECT_EQ(first(exp(_mm_set1_pd(0.0))), 1.0);
    EXPECT_EQ(first(log(_mm_set1_pd(1.0))), 0.0);
    EXPECT_EQ(first(expm1(_mm_set1_pd(0.0))), 0.0);
    EXPECT_EQ(first(tanh(_mm_set1_pd(30.0))), 1.0);
    EXPECT_EQ(first(tanh(_mm_set1_pd(-30.0))), -1.0);
    EXPECT_EQ(first(tanh(_mm_set1_pd(1e-300))), 1e-300);
}

} // namespace
} // namespace kelvar_dsp::dsp::pair_math
