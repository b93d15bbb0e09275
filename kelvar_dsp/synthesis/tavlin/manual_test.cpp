/*
 * Google Test cases for the manuals and the bus sum kernels. They pin the seeded generator states
 * and positions, the key-to-wheel map and the trims. They check key timing, bouncing, stray
 * events, bad time steps and reset. They also check that every instruction set and the batch path
 * give the same bits as the per-sample sums. ManualInternals is the manual's friend and reads its
 * private weight list and caches.
 */
#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"
#include "kelvar_dsp/synthesis/tavlin/manual.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::synthesis::tavlin {

// The manual's weight list and caches, which the tests check against the
// contacts they stand for.
struct ManualInternals {
    template <class G>
    static int moving_contacts(const KeyboardManual<G>& manual) {
        return manual.active_count_;
    }
    template <class G>
    static int listed_taps(const KeyboardManual<G>& manual) {
        return manual.tap_count_;
    }
    template <class G>
    static int taps_of_cell(const KeyboardManual<G>& manual, int bus, int wheel) {
        return manual.cell_runs_[bus][wheel].count;
    }
    template <class G>
    static const std::array<std::uint64_t, 2>& live_cells(const KeyboardManual<G>& manual,
                                                          int bus) {
        return manual.live_cells_[bus];
    }
};

namespace {

template <class M>
int moving_contacts(const M& manual) {
    return ManualInternals::moving_contacts(manual);
}

// One sample at 48 kHz, about 20.8 us.
constexpr float kStep_s = 1.0f / 48000.0f;
const KeyTravelSettings kStandardTravel{};

// Sets wheels 1 to kWheelCount to 1 and leaves slot 0 at 0, so each bus equals the sum of the
// trims of its closed contacts.
WheelSignals unit_wheels() {
    WheelSignals wheels{};
    for (int n = 1; n <= kWheelCount; ++n) {
        wheels[n] = 1.0f;
    }
    return wheels;
}

template <class M>
void run(M& manual, float seconds) {
    const WheelSignals wheels = unit_wheels();
    // Rounds up, so that at least the requested time passes.
    const int samples = static_cast<int>(std::ceil(seconds / kStep_s));
    for (int i = 0; i < samples; ++i) {
        manual.render(wheels, kStep_s);
    }
}

TEST(ManualConstruction, SeedsGiveTheDocumentedGeneratorStatesAndPositions) {
    // The expected generator states and positions are fixed results of the seeds. Any change to
    // the seeding or mixing shows up here.
    EXPECT_EQ(Manual(kUpperManualSeed).rng.state, 0x7A1EDE5Du);
    EXPECT_EQ(Manual(kLowerManualSeed).rng.state, 0x99D7309Du);
    EXPECT_EQ(PedalManual(kPedalManualSeed).rng.state, 0xFDF29E8Eu);

    const Manual upper(kUpperManualSeed);
    const float expected[] = {0.396936f, 0.835742f, 0.983947f, 0.584448f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(upper.contacts[c].position, expected[c], 1e-6f) << "contact " << c;
    }
}

TEST(ManualConstruction, KeysMapToWheelsWithOctaveFolds) {
    const Manual upper(kUpperManualSeed);
    auto wheel_of = [&](int key, int bus) {
        return upper.taps[key * Manual::kContactsPerKey + bus].taps[0].wheel;
    };
    struct Case {
        int key;
        int bus;
        int wheel;
    };
    // Traced through contact_wheel with base 13. Key 60 on bus 2 gives 60 + 13 = 73. Key 12 on the
    // 16' bus gives 0 and so wheel 13. Key 0 on bus 8 gives 36 + 13 = 49. Key 60 on bus 7 gives
    // 104, folded down two octaves to 80.
    for (const Case c : {Case{0, 2, 13}, Case{60, 2, 73}, Case{0, 0, 13}, Case{11, 0, 24},
                         Case{12, 0, 13}, Case{60, 7, 80}, Case{60, 8, 85}, Case{0, 8, 49}}) {
        EXPECT_EQ(wheel_of(c.key, c.bus), c.wheel) << "key " << c.key << " bus " << c.bus;
    }
    const PedalManual pedal(kPedalManualSeed);
    // Pedal key 24 plus each offset plus base 1, for example 24 + 43 + 1 = 68. None of them folds.
    const int pedal_wheels[] = {25, 37, 44, 49, 56, 61, 65, 68};
    for (int bus = 0; bus < PedalManual::kBuses; ++bus) {
        EXPECT_EQ(pedal.taps[24 * PedalManual::kContactsPerKey + bus].taps[0].wheel,
                  pedal_wheels[bus]);
        EXPECT_EQ(pedal.contacts[24 * PedalManual::kContactsPerKey + bus].trim, 1.0f);
    }
    // Every tap is listed once, in bus-then-wheel order.
    EXPECT_EQ(ManualInternals::listed_taps(upper), Manual::kContacts);
    // Keys 0 and 12 both reach wheel 13 on the 16' bus, so that cell's run has two taps. On the 8'
    // bus only key 0 reaches wheel 13.
    EXPECT_EQ(ManualInternals::taps_of_cell(upper, 0, 13), 2);
    EXPECT_EQ(ManualInternals::taps_of_cell(upper, 2, 13), 1);
}

TEST(ManualConstruction, TrimsFollowTheKeyScale) {
    const Manual upper(kUpperManualSeed);
    auto trim = [&](int key, int bus) {
        return upper.contacts[key * Manual::kContactsPerKey + bus].trim;
    };
    struct Case {
        int key;
        int bus;
        float trim;
    };
    // Each value is db_to_gain of its run. Key 0 on bus 0 is -10 dB, about 0.3162. Key 0 on bus 4
    // is +7 dB, about 2.2387. Key 39 on bus 3 is -3.5 dB, and key 43 on bus 8 is -7 dB.
    for (const Case c : {Case{0, 0, 0.31622776f}, Case{12, 0, 0.44668359f}, Case{17, 0, 0.6683439f},
                         Case{30, 0, 1.0f}, Case{40, 0, 1.4962356f}, Case{60, 0, 2.2387211f},
                         Case{0, 4, 2.2387211f}, Case{39, 3, 0.6683439f}, Case{42, 8, 1.0f},
                         Case{43, 8, 0.44668359f}, Case{60, 7, 0.44668359f}}) {
        EXPECT_FLOAT_EQ(trim(c.key, c.bus), c.trim) << "key " << c.key << " bus " << c.bus;
    }
}

TEST(ManualKeys, SharedWheelCellSumsBothKeysOnceClosed) {
    Manual upper(kUpperManualSeed);
    upper.press_key(0, 1.0f, kStandardTravel);
    upper.press_key(12, 1.0f, kStandardTravel);
    // 50 ms is long past every switch point, bounce and glide, so every contact has settled and
    // left the active list.
    run(upper, 0.05f);
    EXPECT_EQ(moving_contacts(upper), 0);

    // With every wheel at 1.0 each bus is the sum of its closed contacts' trims.
    // Both keys feed wheel 13 on the 16' bus.
    const Manual::Buses buses = upper.render(unit_wheels(), kStep_s);
    // The 16' cell at wheel 13 sums key 0's trim (-10 dB) and key 12's trim (-7 dB).
    EXPECT_FLOAT_EQ(buses[0], 0.31622776f + 0.44668359f);
    // On the 8' bus the two keys feed different wheels, 13 and 25, and both trims are -7 dB.
    EXPECT_FLOAT_EQ(buses[2], 0.44668359f + 0.44668359f);
}

TEST(ManualKeys, SwitchTimesFollowVelocityAndRelease) {
    struct Case {
        float velocity;
        float latest_switch_s;
    };
    for (const Case c :
         {Case{1.0f, 0.0005f * 1.1f}, Case{0.7f, 0.00155f * 1.1f}, Case{0.0f, 0.0044f}}) {
        Manual upper(kUpperManualSeed);
        upper.press_key(30, c.velocity, kStandardTravel);
        float latest = 0.0f;
        for (int d = 0; d < Manual::kContactsPerKey; ++d) {
            const KeyContact& contact = upper.contacts[30 * Manual::kContactsPerKey + d];
            latest = std::max(latest, contact.switch_time_s);
            EXPECT_GT(contact.switch_time_s, 0.0f);
        }
        EXPECT_LE(latest, c.latest_switch_s) << "velocity " << c.velocity;
        // With nine positions from one seed, the test expects the latest switch to fall in the
        // upper half of the bound.
        EXPECT_GT(latest, c.latest_switch_s * 0.5f) << "velocity " << c.velocity;

        run(upper, 0.02f);
        upper.release_key(30, kStandardTravel);
        for (int d = 0; d < Manual::kContactsPerKey; ++d) {
            const KeyContact& contact = upper.contacts[30 * Manual::kContactsPerKey + d];
            // Release travel is 0.00225 x 0.5 = 0.001125 s, times at most 1.1.
            EXPECT_LE(contact.switch_time_s, 0.0012375f);
            EXPECT_EQ(contact.closing, 0);
        }
    }
}

TEST(ManualKeys, WithoutClickContactsGlideWithoutBouncing) {
    // A click of 0.01 is not above the bounce threshold, so no contact bounces, although the glide
    // time still shortens slightly.
    const KeyTravelSettings dull{0.01f, 0.0005f, 0.004f};
    Manual upper(kUpperManualSeed);
    upper.press_key(5, 1.0f, dull);
    for (int d = 0; d < Manual::kContactsPerKey; ++d) {
        const KeyContact& contact = upper.contacts[5 * Manual::kContactsPerKey + d];
        EXPECT_EQ(contact.bounce_count, 0);
        EXPECT_FLOAT_EQ(contact.smoothing_s, 0.003f - 0.002955f * 0.01f);
    }
    const KeyTravelSettings silent{0.0f, 0.0005f, 0.004f};
    upper.press_key(6, 1.0f, silent);
    EXPECT_EQ(upper.contacts[6 * Manual::kContactsPerKey].bounce_depth, 0.0f);
    EXPECT_EQ(upper.contacts[6 * Manual::kContactsPerKey].smoothing_s, 0.003f);

    // Released before any contact reached its switch point: it never sounds.
    Manual quick(kUpperManualSeed);
    // Velocity 0 gives the slowest travel. The key is released after a single 20.8 us step, and
    // the test expects no bus to leave 0 over the next 0.1 s.
    quick.press_key(20, 0.0f, silent);
    quick.render(unit_wheels(), kStep_s);
    quick.release_key(20, silent);
    const WheelSignals wheels = unit_wheels();
    for (int i = 0; i < 4800; ++i) {
        const Manual::Buses buses = quick.render(wheels, kStep_s);
        for (const float bus : buses) {
            ASSERT_EQ(bus, 0.0f) << "sample " << i;
        }
    }
    EXPECT_EQ(moving_contacts(quick), 0);
}

TEST(ManualKeys, BouncesEndBeforeContactsCanSettle) {
    const KeyTravelSettings sharp{1.0f, 0.0005f, 0.004f};
    Manual upper(kUpperManualSeed);
    int bounces = 0;
    for (int round = 0; round < 40; ++round) {
        // Presses keys 0 to 39 in turn. Each key is held for 5 ms and released for 5 ms before the
        // next one.
        const int key = round % Manual::kKeys;
        upper.press_key(key, 0.8f, sharp);
        for (int d = 0; d < Manual::kContactsPerKey; ++d) {
            const KeyContact& contact = upper.contacts[key * Manual::kContactsPerKey + d];
            EXPECT_LE(contact.bounce_count, 3);
            EXPECT_GE(contact.bounce_depth, 0.5f);
            EXPECT_LE(contact.bounce_depth, 1.0f);
            for (int i = 0; i < contact.bounce_count; ++i) {
                ++bounces;
                EXPECT_GE(contact.bounce_windows[i].end_s - contact.bounce_windows[i].start_s,
                          3e-5f - 1e-9f);
                // The bounds on each window follow from kMinBounceLength_s and the largest
                // possible window end, about 0.0015 s.
                EXPECT_LT(contact.bounce_windows[i].end_s, 0.0015f);
            }
        }
        run(upper, 0.005f);
        upper.release_key(key, sharp);
        run(upper, 0.005f);
    }
    // 40 keys give 360 contacts, each drawing 0 to 3 bounces.
    EXPECT_GT(bounces, 100);
    // Every contact settled exactly open and left the list.
    EXPECT_EQ(moving_contacts(upper), 0);
    for (const KeyContact& contact : upper.contacts) {
        ASSERT_EQ(contact.level, 0.0f);
    }
}

TEST(ManualKeys, RepeatedAndStrayKeyEventsChangeNothing) {
    Manual upper(kUpperManualSeed);
    upper.press_key(10, 1.0f, kStandardTravel);
    const std::uint32_t rng = upper.rng.state;
    // A second press of a key already down returns before any draw, so the generator state stays
    // the same.
    upper.press_key(10, 0.2f, kStandardTravel);
    EXPECT_EQ(upper.rng.state, rng);
    EXPECT_EQ(upper.keys_down, 1u);
    upper.release_key(11, kStandardTravel);
    upper.press_key(-1, 1.0f, kStandardTravel);
    upper.press_key(61, 1.0f, kStandardTravel);
    EXPECT_EQ(upper.keys_down, 1u);
    EXPECT_EQ(upper.rng.state, rng);
    upper.release_key(10, kStandardTravel);
    upper.release_key(10, kStandardTravel);
    EXPECT_EQ(upper.keys_down, 0u);

    // Re-arming a moving contact keeps it listed once.
    upper.press_key(10, 1.0f, kStandardTravel);
    EXPECT_EQ(moving_contacts(upper), Manual::kContactsPerKey);
    PedalManual pedal(kPedalManualSeed);
    // The pedal has 25 keys, so key 25 is out of range.
    pedal.press_key(25, 1.0f, kStandardTravel);
    EXPECT_EQ(pedal.keys_down, 0u);
}

TEST(ManualKeys, UnusableTimeStepsHoldEveryContact) {
    Manual upper(kUpperManualSeed);
    upper.press_key(30, 1.0f, kStandardTravel);
    const WheelSignals wheels = unit_wheels();
    // Zero, negative, NaN and infinite steps are all refused by step_contacts.
    for (const float step : {0.0f, -kStep_s, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()}) {
        upper.render(wheels, step);
        EXPECT_EQ(upper.contacts[30 * Manual::kContactsPerKey].elapsed_s, 0.0f);
    }
}

TEST(ManualKeys, ResetSilencesEveryBusUntilTheNextPress) {
    Manual upper(kUpperManualSeed);
    upper.press_key(30, 1.0f, kStandardTravel);
    upper.press_key(31, 1.0f, kStandardTravel);
    // After 0.8 ms some contacts are part way through switching or gliding when reset clears them.
    run(upper, 0.0008f);
    upper.reset();
    EXPECT_EQ(upper.keys_down, 0u);
    EXPECT_EQ(moving_contacts(upper), 0);
    const WheelSignals wheels = unit_wheels();
    for (int i = 0; i < 100; ++i) {
        for (const float bus : upper.render(wheels, kStep_s)) {
            ASSERT_EQ(bus, 0.0f);
        }
    }
    upper.press_key(30, 1.0f, kStandardTravel);
    run(upper, 0.02f);
    EXPECT_GT(upper.render(wheels, kStep_s)[2], 0.0f);
}

TEST(BusSums, EveryPathGivesTheSameBitsAndSkippedChunksChangeNothing) {
    alignas(64) float cells[9 * kWheelSlots];
    alignas(64) float wheels[kWheelSlots];
    dsp::Xorshift32 rng{12345};
    // Values spread over -0.5 to 0.5, from a fixed seed so that every run checks the same data.
    auto next = [&] { return static_cast<float>(rng.next()) * 2.3283064e-10f - 0.5f; };
    for (float& c : cells) {
        c = next();
    }
    for (float& w : wheels) {
        w = next();
    }
    // Bus 3 holds cells only in chunks 2 and 3; bus 5 none at all.
    for (int w = 0; w < kWheelSlots; ++w) {
        if (w < 2 * kBusChunk || w >= 4 * kBusChunk) {
            cells[3 * kWheelSlots + w] = 0.0f;
        }
        cells[5 * kWheelSlots + w] = 0.0f;
    }
    BusChunkRange full[9];
    BusChunkRange live[9];
    for (int b = 0; b < 9; ++b) {
        full[b] = {0, kBusChunks};
        live[b] = full[b];
    }
    live[3] = {2, 4};
    live[5] = {};

    float reference[9];
    // The SSE2 kernel over every chunk is the reference. It is checked only approximately against
    // a double-precision sum, and the other kernels must match it exactly.
    weighted_bus_sums_sse2(cells, 9, wheels, full, reference);
    for (int b = 0; b < 9; ++b) {
        double exact = 0.0;
        for (int w = 0; w < kWheelSlots; ++w) {
            exact += static_cast<double>(cells[b * kWheelSlots + w]) * wheels[w];
        }
        EXPECT_NEAR(reference[b], exact, 1e-5);
    }
    for (const WheelKernel kernel : {WheelKernel::Sse2, WheelKernel::Avx2, WheelKernel::Avx512}) {
        if (!cpu_runs(kernel)) {
            continue;
        }
        float sums[9];
        weighted_bus_sums(kernel, cells, 9, wheels, live, sums);
        for (int b = 0; b < 9; ++b) {
            EXPECT_EQ(sums[b], reference[b]) << "bus " << b;
            // Bus 5 is compared only with ==, which treats +0 and -0 as equal, because its range
            // is empty while the reference summed all of its zero cells.
            if (b != 5) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(sums[b]),
                          std::bit_cast<std::uint32_t>(reference[b]))
                    << "bus " << b;
            }
        }
    }
}

// A chord held, struck again in the middle of wheel batches, partly
// released, with silence between: the batch sums of a manual at rest give
// every bus the bits of the sample-by-sample sums, on every instruction set.
TEST(BusSums, BatchSumsOfAManualAtRestMatchTheSampleBySampleSums) {
    for (const WheelKernel kernel : {WheelKernel::Sse2, WheelKernel::Avx2, WheelKernel::Avx512}) {
        if (!cpu_runs(kernel)) {
            continue;
        }
        ToneWheelBank bank(vintage_on_variation(), 48000.0f);
        bank.set_kernel(kernel);
        Manual batched(kUpperManualSeed);
        Manual reference(kUpperManualSeed);
        PedalManual batched_pedal(kPedalManualSeed);
        PedalManual reference_pedal(kPedalManualSeed);
        batched.set_kernel(kernel);
        reference.set_kernel(kernel);
        batched_pedal.set_kernel(kernel);
        reference_pedal.set_kernel(kernel);
        // Applies the same key events to the batched pair and the reference pair, keeping them in
        // step.
        const auto both = [&](auto&& act) {
            act(batched, batched_pedal);
            act(reference, reference_pedal);
        };
        int batch_rendered = 0;
        for (int i = 0; i < 9000; ++i) {
            // Sample 3007 strikes the chord again while its keys are still held.
            if (i == 5 || i == 3007) {
                both([](auto& m, auto& p) {
                    for (const int key : {0, 12, 24, 31, 40, 52, 60}) {
                        m.press_key(key, 0.7f, kStandardTravel);
                    }
                    p.press_key(3, 1.0f, kStandardTravel);
                    p.press_key(24, 1.0f, kStandardTravel);
                });
            }
            if (i == 1501 || i == 6009) {
                both([](auto& m, auto& p) {
                    for (const int key : {12, 31, 52}) {
                        m.release_key(key, kStandardTravel);
                    }
                    p.release_key(3, kStandardTravel);
                });
            }
            if (i == 4500) {
                both([](auto& m, auto& p) {
                    for (int key = 0; key < 61; ++key) {
                        m.release_key(key, kStandardTravel);
                    }
                    p.release_key(24, kStandardTravel);
                });
            }
            bank.tick();
            // Counts samples on which the batched manual starts with no contact moving and a key
            // down, where render(bank) can use the batch sums.
            const bool at_rest = moving_contacts(batched) == 0 && batched.keys_down > 0;
            const Manual::Buses a = batched.render(bank, kStep_s);
            const Manual::Buses b = reference.render(bank.crosstalk_signals(), kStep_s);
            const PedalManual::Buses pa = batched_pedal.render(bank, kStep_s);
            const PedalManual::Buses pb = reference_pedal.render(bank.crosstalk_signals(), kStep_s);
            // Compared with memcmp, so every bit must match, not just the value.
            ASSERT_EQ(std::memcmp(a.data(), b.data(), sizeof(a)), 0) << "sample " << i;
            ASSERT_EQ(std::memcmp(pa.data(), pb.data(), sizeof(pa)), 0) << "sample " << i;
            batch_rendered += at_rest ? 1 : 0;
        }
        // Each key event keeps contacts moving for about 700 samples; the
        // rest of the held stretches came from the batch sums.
        EXPECT_GT(batch_rendered, 2000);
    }
}

TEST(BusSums, LiveCellsFollowTheClosedContacts) {
    Manual upper(kUpperManualSeed);
    upper.press_key(0, 1.0f, kStandardTravel);
    run(upper, 0.05f);
    // Key 0 feeds wheel 13 on its 16' bus: chunk 0 only.
    EXPECT_EQ(ManualInternals::live_cells(upper, 0)[0], std::uint64_t{1} << 13);
    EXPECT_EQ(ManualInternals::live_cells(upper, 0)[1], 0u);
    upper.release_key(0, kStandardTravel);
    run(upper, 0.05f);
    for (int bus = 0; bus < Manual::kBuses; ++bus) {
        const auto& words = ManualInternals::live_cells(upper, bus);
        // Once every contact has opened and settled, every cell is 0 and so every live bit is
        // cleared.
        EXPECT_EQ(words[0] | words[1], 0u);
    }
}

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
