// The built plug-in processing what a CLAP validator throws at it: random
// notes, MIDI, parameter values, modulation and transport changes, at every
// sample rate and block size hosts use, through resets and reactivations, with
// the process call on a thread of its own. The output must stay clean, and the
// plug-in must call its host only where the interface allows.

#include "platform/host_adapter/host_number.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace tools::clap_host {
namespace {

// Random but reproducible host traffic for one block.
class RandomTraffic {
public:
    // The parameter list is taken by value and moved in. One seed gives the same sequence of
    // blocks on every run.
    RandomTraffic(std::uint32_t seed, std::vector<ParamDescription> params)
        : random_(seed), params_(std::move(params)) {}

    // Fills the block's list, in time order, with events timed up to a few
    // samples past its end; with `inconsistent`, note offs and chokes come for
    // notes never played and keys and channels may be wildcards.
    void fill(TestBlock& block, std::uint32_t frames, bool inconsistent) {
        std::vector<AnyEvent> events;
        // Up to 24 events, timed from 0 to frames + 3 inclusive, so a 512-sample block can carry
        // events at 513 to 515.
        const int count = pick(0, 24);
        for (int i = 0; i < count; ++i) {
            events.push_back(one_event(pick(0, static_cast<int>(frames) + 3), inconsistent));
        }
        // stable_sort keeps events with equal times in the order they were drawn, so a note on
        // drawn before its off at the same sample stays ahead of it.
        std::stable_sort(events.begin(), events.end(), [](const AnyEvent& a, const AnyEvent& b) {
            return a.header.time < b.header.time;
        });
        block.in.clear();
        for (const AnyEvent& event : events) {
            block.in.add(event);
        }
        // One block in ten has tempo -1; the rest get 20 to 400 in whole steps.
        block.transport.tempo = pick(0, 9) == 0 ? -1.0 : 20.0 + pick(0, 380);
        // One block in five has no transport pointer; the others point at the block's own
        // transport.
        block.process.transport = pick(0, 4) == 0 ? nullptr : &block.transport;
    }

    // Both bounds are inclusive, so pick(0, 6) returns one of seven values.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // In [0, 1), so range values drawn from it can reach the minimum but not the maximum.
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

private:
    AnyEvent one_event(std::uint32_t time, bool inconsistent) {
        // Value-initialised, so the union's unused bytes are zero.
        AnyEvent any{};
        // A key of -1 appears only in inconsistent traffic, one time in four; otherwise keys run
        // from 24 to 96.
        const int key = inconsistent && pick(0, 3) == 0 ? -1 : pick(24, 96);
        // Channel -1 comes one time in five, in both modes.
        const int channel = pick(0, 4) == 0 ? -1 : pick(0, 15);
        // Seven equally likely kinds: cases 0 and 1 a note on, 2 a note off or choke, 3 MIDI, 4 a
        // value, 5 modulation, and 6 a transport event.
        switch (pick(0, 6)) {
        case 0:
        case 1: {
            const int played = inconsistent ? key : std::max(key, 0);
            if (!inconsistent) {
                // held_ works as a queue: each consistent note off ends the oldest note still
                // held.
                held_.push_back({played, channel});
            }
            any.note = note_event(abi::kEventNoteOn, time, played, unit(), channel);
            break;
        }
        case 2: {
            std::pair<int, int> note{key, channel};
            // With nothing held, even consistent traffic sends an off for the random key and
            // channel.
            if (!inconsistent && !held_.empty()) {
                note = held_.front();
                held_.erase(held_.begin());
            }
            // One off in six is sent as a choke instead.
            const std::uint16_t type = pick(0, 5) == 0 ? abi::kEventNoteChoke : abi::kEventNoteOff;
            any.note = note_event(type, time, note.first, unit(), note.second);
            break;
        }
        case 3: {
            static constexpr std::uint8_t kStatus[] = {0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
            // A status kind from the table, with a channel from 0 to 15 in its low four bits,
            // followed by two random data bytes.
            const auto status = static_cast<std::uint8_t>(kStatus[pick(0, 6)] | pick(0, 15));
            any.midi = midi_event(time, status, static_cast<std::uint8_t>(pick(0, 127)),
                                  static_cast<std::uint8_t>(pick(0, 127)));
            break;
        }
        case 4: {
            const ParamDescription& p =
                params_[static_cast<std::size_t>(pick(0, static_cast<int>(params_.size()) - 1))];
            // Drawn anywhere in range without rounding, so stepped parameters also receive
            // fractional values.
            const double value = p.min_value + unit() * (p.max_value - p.min_value);
            any.param_value = param_value_event(time, p.id, value);
            break;
        }
        case 5: {
            // Borrows a value event's header for its time and space, then rewrites size and type
            // for a modulation event.
            abi::EventParamValue value = param_value_event(time, params_.front().id, 0.0);
            any.param_mod.header = value.header;
            any.param_mod.header.size = sizeof(abi::EventParamMod);
            any.param_mod.header.type = abi::kEventParamMod;
            any.param_mod.param_id =
                params_[static_cast<std::size_t>(pick(0, static_cast<int>(params_.size()) - 1))].id;
            // Each of these fields is set to -1, the CLAP wildcard, so the modulation applies to
            // the parameter as a whole rather than to one note.
            any.param_mod.note_id = -1;
            any.param_mod.port_index = -1;
            any.param_mod.channel = -1;
            any.param_mod.key = -1;
            // The amount lies in [-1, 1).
            any.param_mod.amount = unit() * 2.0 - 1.0;
            break;
        }
        default: {
            // Header fields in order: size, time, space, type and flags.
            any.transport.header = {sizeof(abi::EventTransport), time, abi::kCoreEventSpace,
                                    abi::kEventTransport, 0};
            any.transport.flags = abi::kTransportHasTempo | abi::kTransportIsPlaying;
            // Tempo from 30 to 330, with the playing flag always set.
            any.transport.tempo = 30.0 + unit() * 300.0;
            break;
        }
        }
        return any;
    }

    std::mt19937 random_;
    std::vector<ParamDescription> params_;
    // Key and channel pairs of notes turned on in consistent traffic and not yet ended.
    std::vector<std::pair<int, int>> held_;
};

// Members are built in declaration order: the host before the plug-in bound to it, and the plug-in
// before the traffic that reads its parameters.
struct Processing : testing::Test {
    TestHost host;
    HostedPlugin plugin{built_plugin(), host};
    RandomTraffic traffic{17, plugin.describe_parameters()};

    // Runs `blocks` blocks of `frames` samples of random traffic on an active,
    // processing instance; false at the first unclean block.
    bool run_blocks(int blocks, std::uint32_t frames, bool inconsistent = false) {
        // One block is refilled each time. The caller must already have called activate and
        // start_processing.
        TestBlock block(frames);
        for (int b = 0; b < blocks; ++b) {
            traffic.fill(block, frames, inconsistent);
            // Stops at the first block that fails either check, and the failure names that block.
            if (plugin.process(block.process) != abi::kProcessContinue || !block.clean(frames)) {
                ADD_FAILURE() << "block " << b << " of " << frames << " samples";
                return false;
            }
        }
        return true;
    }

    // Checked after every test in this fixture, whatever the test did.
    void TearDown() override {
        EXPECT_EQ(host.thread_violations.load(), 0) << host.last_violation.load();
    }
};

TEST_F(Processing, RandomTrafficAtEverySampleRate) {
    // Common rates, two odd ones, and extremes from about 1.2 kHz to 768 kHz.
    for (const double rate : {1234.5678, 8000.0, 22050.0, 44100.0, 45678.901, 48000.0, 88200.0,
                              96000.0, 192000.0, 384000.0, 768000.0}) {
        SCOPED_TRACE(rate);
        ASSERT_TRUE(plugin.activate(rate, 512));
        ASSERT_TRUE(plugin.start_processing());
        ASSERT_TRUE(run_blocks(5, 512));
        plugin.stop_processing();
        plugin.deactivate();
    }
}

TEST_F(Processing, RandomTrafficAtEveryBlockSize) {
    for (const std::uint32_t frames : {1u, 10u, 17u, 256u, 1024u, 1536u, 2027u, 4096u, 16384u}) {
        SCOPED_TRACE(frames);
        ASSERT_TRUE(plugin.activate(48000.0, frames));
        ASSERT_TRUE(plugin.start_processing());
        // At most 5 blocks and at most 16384 samples in all: 4096 gets 4 blocks, 16384 gets one,
        // and every size up to 2027 gets five.
        ASSERT_TRUE(run_blocks(static_cast<int>(std::min(5u, 16384u / frames)), frames));
        plugin.stop_processing();
        plugin.deactivate();
    }
    // Activated with a maximum of 2048, so the random sizes below, 1 to 2048, never exceed it.
    ASSERT_TRUE(plugin.activate(48000.0, 2048));
    ASSERT_TRUE(plugin.start_processing());
    for (int b = 0; b < 20; ++b) {
        ASSERT_TRUE(run_blocks(1, static_cast<std::uint32_t>(traffic.pick(1, 2048))));
    }
}

TEST_F(Processing, InconsistentNotesResetsAndReactivation) {
    ASSERT_TRUE(plugin.activate(44100.0, 512));
    ASSERT_TRUE(plugin.start_processing());
    ASSERT_TRUE(run_blocks(5, 512, true));
    // Reset while processing, after which the same random traffic carries on.
    plugin.reset();
    ASSERT_TRUE(run_blocks(5, 512, true));
    plugin.stop_processing();
    plugin.deactivate();
    // A second activation on the same instance after a full stop.
    ASSERT_TRUE(plugin.activate(44100.0, 512));
    ASSERT_TRUE(plugin.start_processing());
    ASSERT_TRUE(run_blocks(5, 512, true));
}

TEST_F(Processing, FuzzedParameterValuesAndTheirBounds) {
    const std::vector<ParamDescription> params = plugin.describe_parameters();
    ASSERT_TRUE(plugin.activate(48000.0, 512));
    ASSERT_TRUE(plugin.start_processing());
    TestBlock block(512);
    for (int permutation = 0; permutation < 30; ++permutation) {
        SCOPED_TRACE(permutation);
        // Odd permutations send every parameter to one of its ends; even ones send a random value
        // inside its range.
        const bool bounds = permutation % 2 == 1;
        block.in.clear();
        for (const ParamDescription& p : params) {
            const double value = bounds
                                     ? (traffic.pick(0, 1) == 0 ? p.min_value : p.max_value)
                                     : p.min_value + traffic.unit() * (p.max_value - p.min_value);
            block.in.add(param_value_event(0, p.id, value));
        }
        // Keys 48 to 71, so consecutive permutations play different notes.
        block.in.add(note_event(abi::kEventNoteOn, 0, 48 + permutation % 24, 0.8));
        ASSERT_EQ(plugin.process(block.process), abi::kProcessContinue);
        ASSERT_TRUE(block.clean(512));
        // Four more blocks of random traffic follow on top of these settings.
        ASSERT_TRUE(run_blocks(4, 512));
    }
}

TEST_F(Processing, SampleAccurateValues) {
    const std::vector<ParamDescription> params = plugin.describe_parameters();
    ASSERT_TRUE(plugin.activate(48000.0, 1024));
    ASSERT_TRUE(plugin.start_processing());
    TestBlock block(1024);
    // Added once: the clear after the first process drops it, so only the very first block plays
    // this note.
    block.in.add(note_event(abi::kEventNoteOn, 0, 60, 1.0));
    for (const std::uint32_t interval : {10u, 100u, 1000u}) {
        SCOPED_TRACE(interval);
        for (int b = 0; b < 3; ++b) {
            // Three random values at each step. An interval of 10 gives 103 times from 0 to 1020,
            // so 309 events a block; 100 gives 33 and 1000 gives 6.
            for (std::uint32_t time = 0; time < 1024; time += interval) {
                for (int n = 0; n < 3; ++n) {
                    const ParamDescription& p = params[static_cast<std::size_t>(
                        traffic.pick(0, static_cast<int>(params.size()) - 1))];
                    block.in.add(param_value_event(
                        time, p.id, p.min_value + traffic.unit() * (p.max_value - p.min_value)));
                }
            }
            ASSERT_EQ(plugin.process(block.process), abi::kProcessContinue);
            ASSERT_TRUE(block.clean(1024));
            block.in.clear();
        }
    }
}

TEST_F(Processing, OnAnAudioThreadTheHostIsCalledOnlyWhereAllowed) {
    ASSERT_TRUE(plugin.activate(48000.0, 256));
    // The id the plug-in uses for the parameter named fx_dist_on.
    const abi::Id distortion = platform::host::host_number("fx_dist_on");
    // Random traffic for every parameter but the one whose latency is watched.
    std::vector<ParamDescription> others = plugin.describe_parameters();
    // Removed so the random traffic cannot switch the distortion back off after block 50.
    std::erase_if(others, [&](const ParamDescription& p) { return p.id == distortion; });
    RandomTraffic calm(23, others);
    bool all_ok = true;
    // start_processing, every process call and stop_processing run on this thread, not on the
    // thread that activated the plug-in.
    std::thread audio([&] {
        all_ok = plugin.start_processing();
        TestBlock block(256);
        // The loop ends early at the first failure.
        for (int b = 0; b < 200 && all_ok; ++b) {
            calm.fill(block, 256, false);
            if (b == 50) {
                block.in.add(param_value_event(0, distortion, 1.0)); // latency becomes 31
            }
            all_ok = plugin.process(block.process) == abi::kProcessContinue && block.clean(256);
        }
        plugin.stop_processing();
    });
    audio.join();
    EXPECT_TRUE(all_ok);
    // Exactly one request in 200 blocks, and it comes from the latency change.
    EXPECT_EQ(host.callback_requests.load(), 1) << "the latency change asks for the main thread";
    // Runs the requested callback here on the main thread; the callback in turn asks the host for
    // one restart.
    plugin.run_main_thread_callback();
    EXPECT_EQ(host.restart_requests.load(), 1);
    // Deactivating and activating again carries out the restart; the new latency is reported
    // during activate.
    plugin.deactivate();
    ASSERT_TRUE(plugin.activate(48000.0, 256));
    EXPECT_EQ(host.latency_changes.load(), 1) << "told while activating";
    EXPECT_EQ(plugin.latency_samples(), 31u);
}

} // namespace
} // namespace tools::clap_host
