#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tavlin/render_sample.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace tavlin {
namespace {

namespace dsp = kelvar_dsp::synthesis::tavlin;
using kelvar_dsp::params::matrix::ModDestination;
using kelvar_dsp::params::matrix::ModSource;

constexpr std::int32_t kStop = 0;
constexpr std::int32_t kSlow = 1;
constexpr std::int32_t kFast = 2;

constexpr std::int32_t code(ModSource s) {
    return static_cast<std::int32_t>(s);
}
constexpr std::int32_t code(ModDestination d) {
    return static_cast<std::int32_t>(d);
}

// A plug-in at 48 kHz, rendered sample by sample with its block settings.
struct RenderRig {
    std::unique_ptr<OrganPlugin> plugin = std::make_unique<OrganPlugin>();
    dsp::EngineSnapshot snapshot;

    RenderRig() {
        plugin->initialize(48000.0f);
        plugin->reset();
        refresh();
    }
    void refresh() { snapshot = plugin->apply_params(); }
    kelvar_dsp::effects::StereoSample run(int samples) {
        kelvar_dsp::effects::StereoSample out;
        for (int i = 0; i < samples; ++i) {
            out = render_sample(*plugin, snapshot, 120.0f);
        }
        return out;
    }
    params::OrganParams& params() { return *plugin->params; }
};

TEST(RenderModulation, WheelAndLatchSwitchTheRotarySpeed) {
    RenderRig rig;
    // Slot 1 reads the mod wheel, slot 2 the pedal latch, both on the rotary speed.
    auto& fx = rig.params().fx;
    struct Case {
        std::int32_t speed;
        float wheel;
        bool latched;
        std::uint8_t heard;
    };
    for (const Case c : {Case{kSlow, 0.0f, false, kSlow}, Case{kSlow, 0.49f, false, kSlow},
                         Case{kSlow, 0.5f, false, kFast}, Case{kFast, 0.7f, false, kSlow},
                         Case{kSlow, 0.0f, true, kFast}, Case{kSlow, 0.9f, true, kSlow},
                         Case{kStop, 1.0f, false, kStop}}) {
        fx.rotary.speed.set_value(c.speed);
        rig.plugin->controller.mod_wheel = c.wheel;
        rig.plugin->controller.latch = c.latched ? 1 : 0;
        rig.run(4800);
        EXPECT_EQ(rig.plugin->rotary_speed_state, c.heard)
            << "speed " << c.speed << " wheel " << c.wheel << " latched " << c.latched;
        // The offset of the speed destination is the sum of both slots' values.
        EXPECT_NEAR(rig.plugin->mod_offsets[code(ModDestination::FxRotarySpeed)],
                    c.wheel + (c.latched ? 1.0f : 0.0f), 1e-5f);
    }
}

TEST(RenderModulation, SourceValuesAndBrakeVotesCancel) {
    RenderRig rig;
    auto& slots = rig.params().mod.slots;
    for (auto& slot : slots) {
        slot.dst.set_value(code(ModDestination::FxRotaryBrake));
    }
    rig.plugin->controller.mod_wheel = 1.0f;
    rig.plugin->controller.latch = 1;
    rig.plugin->controller.sustain = 1;
    rig.run(1);
    const float coefficient = rig.plugin->pedal_sources.coefficient;
    EXPECT_EQ(rig.plugin->source_values_now[code(ModSource::ModWheel)], 1.0f);
    EXPECT_FLOAT_EQ(rig.plugin->source_values_now[code(ModSource::Pedal)], coefficient);
    EXPECT_FLOAT_EQ(rig.plugin->source_values_now[code(ModSource::PedalLatch)], coefficient);
    rig.run(4800);
    EXPECT_EQ(rig.plugin->source_values_now[code(ModSource::Pedal)], 1.0f);
    EXPECT_EQ(rig.plugin->source_values_now[code(ModSource::Env1)], 0.0f);
    // Both slots vote on the brake at once: they cancel.
    EXPECT_EQ(rig.plugin->rotary_speed_state, kSlow);
    EXPECT_FLOAT_EQ(rig.plugin->mod_offsets[code(ModDestination::FxRotaryBrake)], 2.0f);
    rig.plugin->controller.latch = 0;
    rig.run(4800);
    EXPECT_FLOAT_EQ(rig.plugin->mod_offsets[code(ModDestination::FxRotaryBrake)], 1.0f);
}

TEST(RenderModulation, FlippedLatchDrivesTheChorusMixFromItsMinimum) {
    RenderRig rig;
    auto& slot = rig.params().mod.slots[0];
    slot.src.set_value(code(ModSource::PedalLatch));
    slot.dst.set_value(code(ModDestination::FxChorusMix));
    slot.flip.set_value(true);
    rig.params().mod.slots[1].byp.set_value(true);
    rig.run(10);
    EXPECT_EQ(rig.plugin->mod_offsets[code(ModDestination::FxChorusMix)], -1.0f);
    rig.plugin->controller.latch = 1;
    // Gliding over about 5 ms: one millisecond in, still well below 0.
    rig.run(48);
    const float half_way = rig.plugin->mod_offsets[code(ModDestination::FxChorusMix)];
    EXPECT_GT(half_way, -0.9f);
    EXPECT_LT(half_way, 0.0f);
    rig.run(4800);
    EXPECT_EQ(rig.plugin->mod_offsets[code(ModDestination::FxChorusMix)], 1.0f);
    for (std::size_t d = 0; d < rig.plugin->mod_offsets.size(); ++d) {
        if (d != static_cast<std::size_t>(code(ModDestination::FxChorusMix))) {
            EXPECT_EQ(rig.plugin->mod_offsets[d], 0.0f) << d;
        }
    }
}

TEST(RenderOutput, LoudOrganClipsAtFourAndNaNLeavesAsZero) {
    RenderRig rig;
    auto& p = rig.params();
    for (auto& drawbar : p.upper) {
        drawbar.level.set_value(8);
    }
    p.gain.set_value(p.gain.range().max);
    rig.refresh();
    for (int key = 0; key < 61; ++key) {
        rig.plugin->engine->upper.press_key(key, 1.0f, rig.plugin->travel);
    }
    float loudest = 0.0f;
    for (int i = 0; i < 4800; ++i) {
        const auto out = rig.run(1);
        loudest = std::max(loudest, std::fabs(out.left));
        ASSERT_LE(std::fabs(out.left), kOutputLimit);
        ASSERT_EQ(out.left, out.right);
    }
    EXPECT_EQ(loudest, kOutputLimit);

    // A broken organ sample is silenced before the effects and the output.
    rig.plugin->engine->pedal_lowpass = std::numeric_limits<float>::quiet_NaN();
    const auto out = rig.run(1);
    EXPECT_EQ(out.left, 0.0f);
    EXPECT_EQ(out.right, 0.0f);
}

} // namespace
} // namespace tavlin
