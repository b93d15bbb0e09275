// One echo profile, the work of a paint after a reverb setting moved: the
// slot's reverb built at 24 kHz and run for 48000 wet steps, per algorithm
// (0 Room, 1 Hall, 2 Plate), at Init's settings and at the largest room with
// the longest pre-delay.

#include "kelvar_ui/widgets/reverb_echo/echo_profile.hpp"

#include <benchmark/benchmark.h>

namespace kelvar_ui::widgets::reverb_echo {
namespace {

void BM_EchoProfile(benchmark::State& state) {
    const auto algorithm = static_cast<std::uint8_t>(state.range(0));
    const bool largest = state.range(1) != 0;
    const EchoSettings settings = largest ? EchoSettings{1.0f, 0.0f, 1.0f, 0.25f, algorithm}
                                          : EchoSettings{0.6f, 0.5f, 0.8f, 0.0f, algorithm};
    for (auto _ : state) {
        const EchoProfile profile = compute_echo_profile(settings);
        benchmark::DoNotOptimize(profile.data());
    }
}
BENCHMARK(BM_EchoProfile)
    ->ArgNames({"algorithm", "largest"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvar_ui::widgets::reverb_echo
