#pragma once

// Test-only: compares a rendering with one stored beside the test, sample by
// sample, within 1e-6 of full scale (-120 dBFS). Where a faster formula
// replaces a math-library call, the stored file holds the library's
// rendering, so the check proves the difference inaudible. With
// TAVLIN_WRITE_GOLDEN set, the rendering is stored instead and the test is
// skipped.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects::testing {

// `loud_at_least`: the rendering must reach that level somewhere, so that the
// comparison covers the loud part the formula is there for.
inline void expect_stored_rendering(const std::vector<float>& rendered,
                                    const std::filesystem::path& stored_path, float loud_at_least) {
    const auto bytes = static_cast<std::streamsize>(rendered.size() * sizeof(float));
    if (std::getenv("TAVLIN_WRITE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(stored_path.parent_path());
        std::ofstream out(stored_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(rendered.data()), bytes);
        GTEST_SKIP() << "wrote " << stored_path;
    }
    std::ifstream in(stored_path, std::ios::binary);
    ASSERT_TRUE(in.good()) << stored_path;
    std::vector<float> stored(rendered.size());
    in.read(reinterpret_cast<char*>(stored.data()), bytes);
    ASSERT_EQ(in.gcount(), bytes) << stored_path;

    float loudest = 0.0f;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        ASSERT_NEAR(rendered[i], stored[i], 1e-6f) << "sample " << i / 2;
        loudest = std::max(loudest, std::fabs(stored[i]));
    }
    EXPECT_GT(loudest, loud_at_least);
}

} // namespace kelvar_dsp::effects::testing
