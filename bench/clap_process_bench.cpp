// The whole plug-in as a host runs it: the built CLAP module loaded, its
// parameters set through parameter events, notes held through note events,
// and 256-sample stereo blocks through its process call.

#include "kelvar_dsp/dsp/realtime_counter.hpp"
#include "platform/host_adapter/host_number.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <benchmark/benchmark.h>
#include <string_view>
#include <utility>
#include <vector>

namespace tools::clap_host {
namespace {

using kelvar_dsp::dsp::kBenchRate_hz;
using kelvar_dsp::dsp::report_realtime;

constexpr std::uint32_t kBlock = 256;

using Setting = std::pair<std::string_view, double>;

// Every drawbar of the three manuals out, percussion and key compression on.
std::vector<Setting> full_registration() {
    std::vector<Setting> settings;
    static constexpr std::string_view kDrawbars[] = {
        "pos_1",  "pos_2",  "pos_3",  "pos_4",  "pos_5",  "pos_6",  "pos_7",
        "pos_8",  "pos_9",  "pos_10", "pos_11", "pos_12", "pos_13", "pos_14",
        "pos_15", "pos_16", "pos_17", "pos_18", "pos_19", "pos_20"};
    for (std::string_view drawbar : kDrawbars) {
        settings.emplace_back(drawbar, 8.0);
    }
    settings.insert(settings.end(), {{"perc_on", 1.0}, {"keycomp", 1.0}, {"vintage", 1.0}});
    return settings;
}

// The filter (a resonant lowpass) and the EQ (all five bands) at full mix.
std::vector<Setting> filter_and_eq() {
    return {{"fx_filter_on", 1.0},   {"fx_filter_mode", 0.0}, {"fx_filter_cutoff", 1200.0},
            {"fx_filter_res", 0.4},  {"fx_filter_mix", 1.0},  {"fx_eq_on", 1.0},
            {"fx_eq_lcut", 60.0},    {"fx_eq_lfreq", 150.0},  {"fx_eq_lgain", 4.0},
            {"fx_eq_mfreq", 1500.0}, {"fx_eq_mgain", -6.0},   {"fx_eq_mq", 1.5},
            {"fx_eq_hfreq", 6000.0}, {"fx_eq_hgain", 3.0},    {"fx_eq_hcut", 14000.0},
            {"fx_eq_mix", 1.0}};
}

// The other six slots doing their full work at full mix: the distortion
// soft, a four-voice chorus, the flanger with damped feedback, the
// bucket-brigade delay, the Hall and the rotary turning fast.
std::vector<Setting> other_six_slots() {
    return {{"fx_dist_on", 1.0},         {"fx_dist_shape", 0.0},      {"fx_dist_drive", 8.0},
            {"fx_dist_tone", 0.6},       {"fx_dist_mix", 1.0},        {"fx_dist_lcut", 60.0},
            {"fx_dist_pres", 3.0},       {"fx_dist_xover", 150.0},    {"fx_dist_keep", 0.5},
            {"fx_chorus_on", 1.0},       {"fx_chorus_sync", 0.0},     {"fx_chorus_rate", 0.8},
            {"fx_chorus_depth", 3.0},    {"fx_chorus_delay", 12.0},   {"fx_chorus_mix", 1.0},
            {"fx_chorus_spread", 1.0},   {"fx_chorus_phase", 90.0},   {"fx_chorus_tone", 8000.0},
            {"fx_chorus_drift", 0.3},    {"fx_chorus_voices", 4.0},   {"fx_flanger_on", 1.0},
            {"fx_flanger_sync", 0.0},    {"fx_flanger_rate", 0.25},   {"fx_flanger_depth", 2.0},
            {"fx_flanger_delay", 3.0},   {"fx_flanger_fb", 0.5},      {"fx_flanger_mix", 1.0},
            {"fx_flanger_phase", 180.0}, {"fx_flanger_damp", 8000.0}, {"fx_delay_on", 1.0},
            {"fx_delay_sync", 0.0},      {"fx_delay_type", 3.0},      {"fx_delay_time", 0.35},
            {"fx_delay_fb", 0.4},        {"fx_delay_mix", 1.0},       {"fx_delay_lcut", 80.0},
            {"fx_delay_hcut", 8000.0},   {"fx_reverb_on", 1.0},       {"fx_reverb_type", 1.0},
            {"fx_reverb_size", 0.5},     {"fx_reverb_damp", 0.4},     {"fx_reverb_width", 1.0},
            {"fx_reverb_mix", 1.0},      {"fx_rotary_on", 1.0},       {"fx_rotary_speed", 2.0},
            {"fx_rotary_dist", 0.6},     {"fx_rotary_spread", 120.0}, {"fx_rotary_mix", 1.0}};
}

// The default rack without a slot on.
std::vector<Setting> every_slot_off() {
    std::vector<Setting> settings;
    for (std::string_view on : {"fx_filter_on", "fx_dist_on", "fx_chorus_on", "fx_flanger_on",
                                "fx_delay_on", "fx_reverb_on", "fx_eq_on", "fx_rotary_on"}) {
        settings.emplace_back(on, 0.0);
    }
    return settings;
}

// Eight keys on the upper manual, eight on the lower, four on the pedals
// (MIDI channels 1, 2 and 3 as the default routing has them).
void press_twenty_keys(InputEventList& in) {
    for (const int key : {48, 52, 55, 60, 64, 67, 72, 76}) {
        in.add(note_event(abi::kEventNoteOn, 0, key, 1.0, 0));
    }
    for (const int key : {48, 52, 55, 58, 60, 62, 65, 67}) {
        in.add(note_event(abi::kEventNoteOn, 0, key, 1.0, 1));
    }
    for (const int key : {36, 43, 48, 55}) {
        in.add(note_event(abi::kEventNoteOn, 0, key, 1.0, 2));
    }
}

// rack: 0 every slot off, 1 the default rack (reverb and rotary), 2 the
// default rack with the filter and the EQ, 3 all eight slots.
void BM_ClapProcess(benchmark::State& state) {
    const bool keys = state.range(0) != 0;
    const auto rack = state.range(1);
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    if (!plugin.activate(kBenchRate_hz, kBlock) || !plugin.start_processing()) {
        state.SkipWithError("the plug-in did not start");
        return;
    }
    std::vector<Setting> settings;
    if (keys) {
        settings = full_registration();
    }
    const auto append = [&settings](const std::vector<Setting>& more) {
        settings.insert(settings.end(), more.begin(), more.end());
    };
    if (rack == 0) {
        append(every_slot_off());
    }
    if (rack >= 2) {
        append(filter_and_eq());
    }
    if (rack == 3) {
        append(other_six_slots());
    }
    TestBlock block(kBlock);
    for (const auto& [key, value] : settings) {
        block.in.add(param_value_event(0, platform::host::host_number(key), value));
    }
    if (keys) {
        press_twenty_keys(block.in);
    }
    // Past the smoothers, the fade-ins and the rotary's run-up.
    for (int i = 0; i < 400; ++i) {
        plugin.process(block.process);
        block.in.clear();
        block.out.clear();
    }
    for (auto _ : state) {
        plugin.process(block.process);
        block.out.clear();
        benchmark::DoNotOptimize(block.left.data());
    }
    if (!block.all_finite()) {
        state.SkipWithError("the output was not finite");
    }
    report_realtime(state, kBlock);
}
BENCHMARK(BM_ClapProcess)->ArgNames({"twenty_keys", "rack"})->ArgsProduct({{0, 1}, {0, 1, 2, 3}});

} // namespace
} // namespace tools::clap_host
