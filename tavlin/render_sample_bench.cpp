#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tavlin/render_sample.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace tavlin {
namespace {

using kelvar_dsp::dsp::report_realtime;

constexpr double kRate_hz = kelvar_dsp::dsp::kBenchRate_hz;
constexpr std::uint32_t kBlock = 256;

// The filter (a resonant lowpass) and the EQ (all five bands) at full mix,
// besides the default rack's reverb and rotary.
void switch_on_filter_and_eq(params::OrganParams& p) {
    auto& fx = p.fx;
    fx.filter.on.set_value(true);
    fx.filter.cutoff.set_value(1200.0f);
    fx.filter.res.set_value(0.4f);
    fx.filter.mix.set_value(1.0f);
    fx.eq.on.set_value(true);
    fx.eq.lcut.set_value(60.0f);
    fx.eq.lfreq.set_value(150.0f);
    fx.eq.lgain.set_value(4.0f);
    fx.eq.mgain.set_value(-6.0f);
    fx.eq.hgain.set_value(3.0f);
    fx.eq.hcut.set_value(14000.0f);
    fx.eq.mix.set_value(1.0f);
}

// Vintage on (the default), no key held; or 20 keys over the three manuals
// with every drawbar out, percussion and key compression on. The default
// effects, or with the filter and the EQ on as well.
std::unique_ptr<OrganPlugin> make_plugin(bool twenty_keys, bool filter_and_eq = false) {
    auto plugin = std::make_unique<OrganPlugin>();
    plugin->initialize(static_cast<float>(kRate_hz));
    plugin->reset();
    auto& engine = *plugin->engine;
    auto& p = *plugin->params;
    p.vintage.set_value(true);
    if (filter_and_eq) {
        switch_on_filter_and_eq(p);
    }
    if (twenty_keys) {
        for (auto& drawbar : p.upper) {
            drawbar.level.set_value(8);
        }
        for (auto& drawbar : p.lower) {
            drawbar.level.set_value(8);
        }
        for (auto& drawbar : p.pedal) {
            drawbar.level.set_value(8);
        }
        p.perc_on.set_value(true);
        p.keycomp.set_value(true);
        for (const int key : {24, 28, 31, 36, 40, 43, 48, 52}) {
            engine.upper.press_key(key, 1.0f, plugin->travel);
        }
        for (const int key : {12, 16, 19, 22, 24, 26, 29, 31}) {
            engine.lower.press_key(key, 1.0f, plugin->travel);
        }
        for (const int key : {0, 7, 12, 19}) {
            engine.pedal.press_key(key, 1.0f, plugin->travel);
        }
    }
    return plugin;
}

// Runs the engine on the instruction set of the benchmark's "kernel"
// argument (0 SSE2, 1 AVX2, 2 AVX-512); false when this CPU lacks it.
bool use_kernel(OrganPlugin& plugin, benchmark::State& state) {
    const auto kernel = static_cast<kelvar_dsp::synthesis::tavlin::WheelKernel>(state.range(1));
    if (!kelvar_dsp::synthesis::tavlin::cpu_runs(kernel)) {
        state.SkipWithError("instruction set not supported by this CPU");
        return false;
    }
    plugin.engine->set_kernel(kernel);
    return true;
}

void BM_RenderSample(benchmark::State& state) {
    auto plugin = make_plugin(state.range(0) != 0, state.range(2) != 0);
    if (!use_kernel(*plugin, state)) {
        return;
    }
    auto snapshot = plugin->apply_params();
    for (int i = 0; i < 4800; ++i) {
        render_sample(*plugin, snapshot, 120.0f);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(render_sample(*plugin, snapshot, 120.0f));
    }
    report_realtime(state, 1.0);
}
BENCHMARK(BM_RenderSample)
    ->ArgNames({"twenty_keys", "kernel", "filter_eq"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}});

// The parameter reads of one render_sample alone: the effect frame, the two
// modulation slots and the master gain. Settled, the reads of the last sample
// stand; with an effect and a slot value written before every sample (host
// automation), every smoother steps.
void BM_RenderParameterSteps(benchmark::State& state) {
    auto plugin = make_plugin(false);
    auto& p = *plugin->params;
    const bool written = state.range(0) != 0;
    for (auto _ : state) {
        if (written) {
            p.fx.chorus.mix.set_value(p.fx.chorus.mix.value());
            p.mod.slots[0].amt.set_value(p.mod.slots[0].amt.value());
        }
        benchmark::DoNotOptimize(plugin->frame_reads.update(p.fx, 120.0f));
        benchmark::DoNotOptimize(plugin->slot_reads.update(p.mod));
        benchmark::DoNotOptimize(p.gain.next_smoothed());
    }
    report_realtime(state, 1.0);
}
BENCHMARK(BM_RenderParameterSteps)->ArgName("written")->Arg(0)->Arg(1);

// Whole process calls of 256-sample stereo blocks without events.
void BM_ProcessBlock(benchmark::State& state) {
    auto plugin = make_plugin(state.range(0) != 0);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    float* channels[] = {left.data(), right.data()};
    platform::host::AudioBlock block{channels, 2, kBlock};
    std::atomic<std::uint32_t> latency{0};
    platform::host::BlockContext context;
    context.tempo_bpm = 120.0;
    context.latency_samples = &latency;
    for (int i = 0; i < 20; ++i) {
        plugin->process(block, context);
    }
    for (auto _ : state) {
        plugin->process(block, context);
        benchmark::DoNotOptimize(left.data());
    }
    report_realtime(state, kBlock);
}
BENCHMARK(BM_ProcessBlock)->ArgName("twenty_keys")->Arg(0)->Arg(1);

} // namespace
} // namespace tavlin
