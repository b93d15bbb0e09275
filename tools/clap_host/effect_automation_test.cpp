// The effect rack under host automation: every effect parameter (and every
// modulation slot that can steer one) moved through parameter value and
// modulation events while notes play, sane values mixed with values no sane
// host sends. The process call must allocate nothing and hand out finite
// samples throughout, and every slot must sound as a fresh instance's once
// the values are sane again.

#include "platform/host_adapter/host_number.hpp"
#include "platform/host_adapter/testing/allocation_count.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools::clap_host {
namespace {

using platform::host::host_number;
using platform::host::testing::allocation_count;

constexpr double kRate_hz = 48000.0;
constexpr std::uint32_t kBlock = 256;

// Values no sane host sends, for a parameter of range min..max.
std::vector<double> hostile_values(const ParamDescription& p) {
    const double span = p.max_value - p.min_value;
    return {std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(),
            1e300,
            -1e300,
            p.max_value + 1e6 * (span + 1.0),
            p.min_value - 1e6 * (span + 1.0),
            std::numeric_limits<double>::denorm_min(),
            -0.0};
}

// A small deterministic generator, so that a failure replays.
struct Random {
    std::uint32_t state = 0x9E3779B9u;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double unit() { return static_cast<double>(next() >> 8) / 16777216.0; }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

using Setting = std::pair<std::string_view, double>;

// Each slot's switch and settings under which it plainly works on the sound.
struct Slot {
    std::string_view on;
    std::vector<Setting> settings;
};

const std::vector<Slot>& slots() {
    static const std::vector<Slot> table = {
        {"fx_filter_on",
         {{"fx_filter_mode", 0.0},
          {"fx_filter_cutoff", 1200.0},
          {"fx_filter_res", 0.4},
          {"fx_filter_mix", 1.0}}},
        {"fx_dist_on",
         {{"fx_dist_shape", 0.0},
          {"fx_dist_drive", 8.0},
          {"fx_dist_tone", 0.6},
          {"fx_dist_mix", 1.0}}},
        {"fx_chorus_on",
         {{"fx_chorus_sync", 0.0},
          {"fx_chorus_rate", 0.8},
          {"fx_chorus_depth", 3.0},
          {"fx_chorus_delay", 12.0},
          {"fx_chorus_mix", 1.0},
          {"fx_chorus_voices", 4.0}}},
        {"fx_flanger_on",
         {{"fx_flanger_sync", 0.0},
          {"fx_flanger_rate", 0.25},
          {"fx_flanger_depth", 2.0},
          {"fx_flanger_delay", 3.0},
          {"fx_flanger_fb", 0.5},
          {"fx_flanger_mix", 1.0}}},
        {"fx_delay_on",
         {{"fx_delay_sync", 0.0},
          {"fx_delay_type", 3.0},
          {"fx_delay_time", 0.35},
          {"fx_delay_fb", 0.4},
          {"fx_delay_mix", 1.0}}},
        {"fx_reverb_on",
         {{"fx_reverb_type", 1.0}, {"fx_reverb_size", 0.5}, {"fx_reverb_mix", 1.0}}},
        {"fx_eq_on",
         {{"fx_eq_lgain", 6.0}, {"fx_eq_mgain", -9.0}, {"fx_eq_hcut", 3000.0}, {"fx_eq_mix", 1.0}}},
        {"fx_rotary_on", {{"fx_rotary_speed", 2.0}, {"fx_rotary_mix", 1.0}}},
    };
    return table;
}

// One plug-in instance at 48 kHz with every effect parameter at hand.
struct Session {
    TestHost host;
    HostedPlugin plugin{built_plugin(), host};
    TestBlock block{kBlock};
    std::vector<ParamDescription> effect_params;
    long allocations = 0;

    Session() {
        EXPECT_TRUE(plugin.activate(kRate_hz, kBlock));
        EXPECT_TRUE(plugin.start_processing());
        for (const ParamDescription& p : plugin.describe_parameters()) {
            if (starts_with(p.module, "Effects") || starts_with(p.module, "Mod matrix")) {
                effect_params.push_back(p);
            }
        }
    }

    // Every drawbar of the upper manual out and a chord held on it.
    void play_chord() {
        for (int bar = 1; bar <= 9; ++bar) {
            block.in.add(param_value_event(0, host_number("pos_" + std::to_string(bar)), 8.0));
        }
        for (const int key : {48, 55, 60, 64, 67}) {
            block.in.add(note_event(abi::kEventNoteOn, 0, key, 0.9, 0));
        }
    }

    // Every effect parameter at its default, every slot off but the given
    // ones, which get their working settings.
    void sane_values(const std::vector<const Slot*>& on) {
        for (const ParamDescription& p : effect_params) {
            block.in.add(param_value_event(0, p.id, p.default_value));
            block.in.add(param_mod_event(0, p.id, 0.0));
        }
        for (const Slot& slot : slots()) {
            const bool wanted = std::find(on.begin(), on.end(), &slot) != on.end();
            block.in.add(param_value_event(0, host_number(slot.on), wanted ? 1.0 : 0.0));
            for (const auto& [key, value] : wanted ? slot.settings : std::vector<Setting>{}) {
                block.in.add(param_value_event(0, host_number(key), value));
            }
        }
    }

    // One block with the events added since the last; false when a sample
    // was not finite.
    bool run_block(double tempo_bpm = 120.0) {
        block.transport.tempo = tempo_bpm;
        const long before = allocation_count.load();
        plugin.process(block.process);
        allocations += allocation_count.load() - before;
        block.in.clear();
        block.out.clear();
        return block.all_finite();
    }

    // Mean square of both channels over `blocks` blocks.
    double mean_square(int blocks) {
        double sum = 0.0;
        for (int b = 0; b < blocks; ++b) {
            EXPECT_TRUE(run_block());
            for (std::uint32_t i = 0; i < kBlock; ++i) {
                sum += static_cast<double>(block.left[i]) * block.left[i] +
                       static_cast<double>(block.right[i]) * block.right[i];
            }
        }
        return sum / (2.0 * kBlock * blocks);
    }
};

// Random and hostile values for a parameter drawn from `params`, as value
// or modulation events at increasing times within one block.
void add_automation(Session& s, Random& random, const std::vector<ParamDescription>& params,
                    int count) {
    std::vector<std::uint32_t> times(static_cast<std::size_t>(count));
    for (std::uint32_t& t : times) {
        t = static_cast<std::uint32_t>(random.below(kBlock));
    }
    std::sort(times.begin(), times.end());
    for (const std::uint32_t time : times) {
        const ParamDescription& p = params[random.below(static_cast<int>(params.size()))];
        double value = p.min_value + random.unit() * (p.max_value - p.min_value);
        if (random.below(5) == 0) {
            const std::vector<double> hostile = hostile_values(p);
            value = hostile[random.below(static_cast<int>(hostile.size()))];
        }
        if (random.below(4) == 0) {
            s.block.in.add(param_mod_event(time, p.id, value));
        } else {
            s.block.in.add(param_value_event(time, p.id, value));
        }
    }
}

TEST(EffectAutomation, LongRandomRunWithHostileValuesStaysFiniteAndAllocatesNothing) {
    Session s;
    ASSERT_GT(s.effect_params.size(), 60u) << "the effect parameters were not found by module";
    s.play_chord();
    std::vector<const Slot*> every_slot;
    for (const Slot& slot : slots()) {
        every_slot.push_back(&slot);
    }
    s.sane_values(every_slot);
    ASSERT_TRUE(s.run_block());
    Random random;
    for (int b = 0; b < 1500; ++b) {
        add_automation(s, random, s.effect_params, 4 + random.below(12));
        // Notes come and go over two manuals.
        const auto time = static_cast<std::uint32_t>(random.below(kBlock));
        const int key = 36 + random.below(48);
        const int channel = random.below(2);
        s.block.in.add(note_event(random.below(3) == 0 ? abi::kEventNoteOff : abi::kEventNoteOn,
                                  time, key, random.unit(), channel));
        ASSERT_TRUE(s.run_block(30.0 + random.below(270))) << "block " << b;
    }
    EXPECT_EQ(s.allocations, 0);
}

// Each slot alone: driven with nothing but hostile values for a while, then
// given sane ones again, it sounds as loud as a fresh instance playing the
// same chord through the same slot.
TEST(EffectAutomation, EverySlotRecoversFromHostileValues) {
    for (const Slot& slot : slots()) {
        SCOPED_TRACE(std::string(slot.on));
        Session fresh;
        fresh.sane_values({&slot});
        fresh.play_chord();

        Session battered;
        battered.sane_values({&slot});
        battered.play_chord();
        ASSERT_TRUE(battered.run_block());
        Random random;
        for (int b = 0; b < 100; ++b) {
            for (const ParamDescription& p : battered.effect_params) {
                if (p.id == host_number(slot.on)) {
                    continue;
                }
                const std::vector<double> hostile = hostile_values(p);
                const double value = hostile[random.below(static_cast<int>(hostile.size()))];
                if (random.below(4) == 0) {
                    battered.block.in.add(param_mod_event(0, p.id, value));
                } else {
                    battered.block.in.add(param_value_event(0, p.id, value));
                }
            }
            ASSERT_TRUE(battered.run_block()) << "block " << b;
        }
        battered.sane_values({&slot});

        // Two seconds to settle (smoothers, fades, tails of the hostile
        // stretch), then a second compared.
        const double settle_fresh = fresh.mean_square(375);
        const double settle_battered = battered.mean_square(375);
        EXPECT_GT(settle_fresh, 0.0);
        EXPECT_GT(settle_battered, 0.0);
        const double expected = fresh.mean_square(188);
        const double heard = battered.mean_square(188);
        EXPECT_GT(expected, 1e-6);
        EXPECT_GT(heard, 0.5 * expected);
        EXPECT_LT(heard, 2.0 * expected);
        EXPECT_EQ(battered.allocations, 0);
    }
}

} // namespace
} // namespace tools::clap_host
