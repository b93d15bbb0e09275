#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "kelvar_dsp/synthesis/tavlin/organ_engine.hpp"

#include <benchmark/benchmark.h>

namespace kelvar_dsp::synthesis::tavlin {
namespace {

using dsp::kBenchRate_hz;
using dsp::report_realtime;

constexpr float kRate_hz = static_cast<float>(kBenchRate_hz);

// A 20-key chord: 8 upper, 8 lower and 4 pedal keys.
void play_chord(OrganEngine& engine, bool down, float velocity) {
    const KeyTravelSettings travel{};
    for (const int key : {24, 28, 31, 36, 40, 43, 48, 52}) {
        down ? engine.upper.press_key(key, velocity, travel)
             : engine.upper.release_key(key, travel);
    }
    for (const int key : {12, 16, 19, 22, 24, 26, 29, 31}) {
        down ? engine.lower.press_key(key, velocity, travel)
             : engine.lower.release_key(key, travel);
    }
    for (const int key : {0, 7, 12, 19}) {
        down ? engine.pedal.press_key(key, velocity, travel)
             : engine.pedal.release_key(key, travel);
    }
}

// Runs the engine on the instruction set of the benchmark's "kernel"
// argument (0 SSE2, 1 AVX2, 2 AVX-512); false when this CPU lacks it.
bool use_kernel(OrganEngine& engine, benchmark::State& state) {
    const auto kernel = static_cast<WheelKernel>(state.range(0));
    if (!cpu_runs(kernel)) {
        state.SkipWithError("instruction set not supported by this CPU");
        return false;
    }
    engine.set_kernel(kernel);
    return true;
}

EngineSnapshot full_registration() {
    EngineSnapshot s;
    s.upper_drawbars.fill(8.0f);
    s.lower_drawbars.fill(8.0f);
    s.pedal_drawbars.fill(8.0f);
    s.percussion_on = 1;
    s.percussion_third = 1;
    s.key_compression = 1;
    s.vintage = 1;
    return s;
}

void BM_OrganIdle(benchmark::State& state) {
    OrganEngine engine(kRate_hz);
    if (!use_kernel(engine, state)) {
        return;
    }
    EngineSnapshot s;
    s.upper_drawbars = {8, 8, 8, 0, 0, 0, 0, 0, 0};
    s.vintage = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.render_organ_sample(s));
    }
    report_realtime(state);
}
BENCHMARK(BM_OrganIdle)->ArgName("kernel")->DenseRange(0, 2);

// The chord held with every drawbar out, percussion and key compression on,
// contacts settled.
void BM_OrganTwentyKeys(benchmark::State& state) {
    OrganEngine engine(kRate_hz);
    if (!use_kernel(engine, state)) {
        return;
    }
    const EngineSnapshot s = full_registration();
    play_chord(engine, true, 1.0f);
    for (int i = 0; i < 4800; ++i) {
        engine.render_organ_sample(s);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.render_organ_sample(s));
    }
    report_realtime(state);
}
BENCHMARK(BM_OrganTwentyKeys)->ArgName("kernel")->DenseRange(0, 2);

// The chord held while the expression moves every sample, as under a
// swell pedal.
void BM_OrganTwentyKeysSwell(benchmark::State& state) {
    OrganEngine engine(kRate_hz);
    EngineSnapshot s = full_registration();
    play_chord(engine, true, 1.0f);
    for (int i = 0; i < 4800; ++i) {
        engine.render_organ_sample(s);
    }
    int sample = 0;
    for (auto _ : state) {
        s.expression = 0.5f + 0.5f * static_cast<float>(sample++ % 4800) / 4800.0f;
        benchmark::DoNotOptimize(engine.render_organ_sample(s));
    }
    report_realtime(state);
}
BENCHMARK(BM_OrganTwentyKeysSwell);

// The chord struck and released every 50 ms, so that contacts keep moving.
void BM_OrganTwentyKeysPlayed(benchmark::State& state) {
    OrganEngine engine(kRate_hz);
    const EngineSnapshot s = full_registration();
    int sample = 0;
    bool down = false;
    for (auto _ : state) {
        if (sample++ % 2400 == 0) {
            down = !down;
            play_chord(engine, down, 0.8f);
        }
        benchmark::DoNotOptimize(engine.render_organ_sample(s));
    }
    report_realtime(state);
}
BENCHMARK(BM_OrganTwentyKeysPlayed);

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
