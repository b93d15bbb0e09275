/*
 * Measures the per-sample cost of advancing every float parameter's smoother. It also measures the
 * cost of saving, of restoring, and of saving then restoring the full state record.
 */
#include "platform/host_adapter/state/state_record.hpp"
#include "tavlin/params/organ_params.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace tavlin::params {
namespace {

// Collects the continuous parameters from the host-ordered entries, skipping integer and switch
// entries.
std::vector<ContinuousParameter*> float_parameters(const OrganParams& params) {
    std::vector<ContinuousParameter*> floats;
    for (const platform::params::ParamEntry& entry : params.entries()) {
        if (ContinuousParameter* parameter = entry.handle.as_float()) {
            floats.push_back(parameter);
        }
    }
    return floats;
}

// One sample's step of every smoothed value, as the render takes it: every float
// parameter's smoother advances once. Every 512 samples all targets move, so ramps are
// running most of the time.
void BM_SmoothedSnapshotPerSample(benchmark::State& state) {
    OrganParams params;
    const std::vector<ContinuousParameter*> floats = float_parameters(params);
    for (ContinuousParameter* parameter : floats) {
        // Each smoother is prepared with 48000 as its rate before any target moves.
        parameter->reset_smoother(48000.0f);
    }
    std::size_t sample = 0;
    bool high = false;
    for (auto _ : state) {
        // Targets alternate between normalized 0.25 and 0.75, so each move is a half-range jump.
        if (++sample % 512 == 0) {
            high = !high;
            for (ContinuousParameter* parameter : floats) {
                parameter->set_normalized_value(high ? 0.75f : 0.25f);
            }
        }
        float sum = 0.0f;
        for (ContinuousParameter* parameter : floats) {
            sum += parameter->next_smoothed();
        }
        // Passing the total to DoNotOptimize keeps the smoother calls from being removed.
        benchmark::DoNotOptimize(sum);
    }
    // Reports how many float parameters each iteration advanced.
    state.counters["floats"] = static_cast<double>(floats.size());
}
BENCHMARK(BM_SmoothedSnapshotPerSample);

void BM_SaveState(benchmark::State& state) {
    const OrganParams params;
    for (auto _ : state) {
        // "0.1.0" is the version string written into the record.
        benchmark::DoNotOptimize(platform::host::save_state_record(params, "0.1.0"));
    }
}
BENCHMARK(BM_SaveState);

void BM_RestoreState(benchmark::State& state) {
    OrganParams params;
    // The record is made once, outside the loop, so only restoring is timed.
    const std::string record = platform::host::save_state_record(params, "0.1.0");
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::host::restore_state_record(params, record));
    }
    // Reports the record's size in bytes.
    state.counters["bytes"] = static_cast<double>(record.size());
}
BENCHMARK(BM_RestoreState);

void BM_SaveAndRestoreState(benchmark::State& state) {
    OrganParams params;
    for (auto _ : state) {
        const std::string record = platform::host::save_state_record(params, "0.1.0");
        benchmark::DoNotOptimize(platform::host::restore_state_record(params, record));
    }
}
BENCHMARK(BM_SaveAndRestoreState);

} // namespace
} // namespace tavlin::params
