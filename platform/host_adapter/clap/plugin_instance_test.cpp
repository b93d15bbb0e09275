/*
 * Drives the CLAP adapter end to end through the function tables a host would call. A fake plug-in
 * with five parameters records what the adapter hands it, and a fake host counts restarts,
 * callbacks, flush requests, latency notices, rescans and its timer and fd registrations in a
 * HostCounters reached through host_data. Each fixture test makes an instance through the factory
 * and inits it in SetUp, then destroys it in TearDown. In between it activates the instance, runs
 * blocks through run, and calls the params, state, latency, ports and gui extensions, checking the
 * counters and the fake's records afterwards.
 */
#include "platform/host_adapter/clap/entry.hpp"
#include "platform/host_adapter/clap/plugin_instance.hpp"
#include "platform/host_adapter/host_number.hpp"
#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/testing/editor.hpp"
#include "platform/host_adapter/testing/glide_samples.hpp"

#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace platform::host::clap {
namespace {

using params::ParamEntry;
using params::ParamHandle;

// Five parameters, one of each kind the table maps: a smoothed continuous gain, a stepped integer,
// a switch, a two-way choice and a hidden integer. The entries give each its host id string and
// module path, and the field hooks save and load nothing.
struct FakeParams final : params::ParameterSet {
    // Linear from -12 to 12 dB, so a normalized value n plays -12 + 24n: 0.5 is the 0 dB default,
    // 0.625 is 3 dB and 0.75 is 6 dB. The 10 ms linear smoothing is what the glide test measures.
    params::ContinuousParameter gain{
        "Gain", 0.0f, params::FloatValueRange::linear(-12.0f, 12.0f),
        params::FloatParamOptions{.smoothing = params::SmoothingStyle::linear(10.0f),
                                  .unit = " dB"}};
    // 36..49 is 13 steps, and the host sees step counts: its range is 0..13, the default 48 reads
    // as 12, and 40 as 4. Being non-automatable, it is reported with only the stepped flag.
    params::IntegerParameter split{"Split", 48, params::IntValueRange::linear(36, 49),
                                   params::IntParamOptions{.flags = {.non_automatable = true}}};
    params::SwitchParameter on{"Dist On", false};
    // Two choices, so the host range is 0..1 and Highpass is 1.
    params::ChoiceParameter mode{"Mode", 0, {{"lp", "Lowpass"}, {"hp", "Highpass"}}};
    // Hidden and non-automatable, which the table reports as hidden and read-only; 1..8 gives a
    // host range of 0..7 with the default 1 at 0.
    params::IntegerParameter order{
        "Kind", 1, params::IntValueRange::linear(1, 8),
        params::IntParamOptions{.flags = {.hidden = true, .non_automatable = true}}};

    // ParamHandle needs a mutable parameter, so const is cast away here; the object was made
    // non-const by make_shared.
    std::vector<ParamEntry> entries() const override {
        auto* self = const_cast<FakeParams*>(this);
        return {{"gain", ParamHandle(self->gain), ""},
                {"split", ParamHandle(self->split), ""},
                {"fx_dist_on", ParamHandle(self->on), "Effects/Distortion"},
                {"fx_filter_mode", ParamHandle(self->mode), "Effects/Filter"},
                {"fx_kind_1", ParamHandle(self->order), "Effects/FX order 1"}};
    }
    params::FieldMap save_fields() const override { return {}; }
    void load_fields(const params::FieldMap&) override {}
};

// Handed to the next fake plug-in as its editor, when set.
std::shared_ptr<testing::TestingEditor> g_next_editor;

// What the adapter called, as the fake plug-in saw it.
struct FakePlugin final : PluginInterface {
    // Shared with the adapter through parameter_set, so a test reads and sets the same values the
    // adapter does.
    std::shared_ptr<FakeParams> params = std::make_shared<FakeParams>();
    std::vector<float> initialized_rates;
    // The plug-in runs at rates up to this one.
    float highest_rate = 192000.0f;
    int resets = 0;
    int blocks = 0;
    std::uint32_t latency = 0;
    AudioBlock last_block{};
    std::optional<double> last_tempo;
    std::vector<HostEvent> last_events;
    // Each call's sample count and whether the distortion was on during it.
    std::vector<std::pair<std::uint32_t, bool>> parts;
    float right_value = 0.25f;

    bool throw_on_initialize = false;

    std::shared_ptr<params::ParameterSet> parameter_set() override { return params; }
    // Caps the requested rate at highest_rate; the tests expect the capped rate at initialize and
    // in the smoothers, e.g. 768001 Hz becomes 192000.
    float held_sample_rate(float requested) const override {
        return std::min(requested, highest_rate);
    }
    // Records each rate it is started at; the throw lets a test check that activate turns an
    // exception into a plain failure.
    bool initialize(float rate) override {
        if (throw_on_initialize) {
            throw std::bad_alloc();
        }
        initialized_rates.push_back(rate);
        return true;
    }
    void reset() override { ++resets; }
    // Records per call the block, the tempo, the events and a (sample count, distortion on) pair,
    // so a test sees where the adapter split a block and which value each part played. Writes 0.25
    // to the left channel and right_value to the right one, so a silent right channel can be
    // arranged.
    ProcessResult process(AudioBlock& block, BlockContext& context) override {
        ++blocks;
        last_block = block;
        last_tempo = context.tempo_bpm;
        last_events.assign(context.events.begin(), context.events.end());
        parts.emplace_back(block.sample_count, params->on.value());
        for (std::uint32_t c = 0; c < block.channel_count; ++c) {
            for (std::uint32_t i = 0; i < block.sample_count; ++i) {
                block.channels[c][i] = c == 0 ? 0.25f : right_value;
            }
        }
        // Published every block; the adapter compares the cell with what it last told the host and
        // asks for a restart on a change.
        context.latency_samples->exchange(latency);
        return ProcessResult::KeepAlive;
    }
    // Null unless a fixture set g_next_editor before create, so most instances run without an
    // editor object.
    std::shared_ptr<Editor> editor() override { return g_next_editor; }
};

// The adapter owns the plug-in it builds, so make_fake leaves this pointer behind for SetUp to
// pick up right after create_plugin.
FakePlugin* g_last_plugin = nullptr;

std::unique_ptr<PluginInterface> make_fake() {
    auto plugin = std::make_unique<FakePlugin>();
    g_last_plugin = plugin.get();
    return plugin;
}

// Static, so the factory and descriptor built from it stay valid across tests; the features become
// the descriptor's null-terminated array.
const PluginRecipe& recipe() {
    static const PluginRecipe r{{"com.example.fake",
                                 "Fake",
                                 "Maker",
                                 "https://example.com",
                                 "https://example.com/manual",
                                 "1.2.3",
                                 "A fake plug-in",
                                 {"instrument", "stereo"}},
                                &make_fake};
    return r;
}

// The fake host's host_data: every host callback and extension function lands in one of these
// counters.
struct HostCounters {
    int restarts = 0;
    int callbacks = 0;
    int flushes = 0;
    int latency_changes = 0;
    std::vector<std::uint32_t> rescans; // the flags of each
    bool offers_run_loop = true;
    std::vector<abi::Id> timers;
    std::vector<int> fds;
};

HostCounters& counters_of(const abi::Host* h) {
    return *static_cast<HostCounters*>(h->host_data);
}

// Offers latency and params always, and timer and fd support only when offers_run_loop is set,
// which lets a test build a host without a run loop. The records are static and shared by all
// hosts; per-host state is reached through host_data.
const void* host_extension(const abi::Host* host, const char* id) {
    static const abi::HostLatency latency{
        [](const abi::Host* h) { ++counters_of(h).latency_changes; }};
    static const abi::HostParams params{
        [](const abi::Host* h, std::uint32_t flags) { counters_of(h).rescans.push_back(flags); },
        nullptr, [](const abi::Host* h) { ++counters_of(h).flushes; }};
    // Hands out ids 40, 41, ... from the current count; unregistering succeeds only when exactly
    // one entry with that id is erased.
    static const abi::HostTimerSupport timers{
        [](const abi::Host* h, std::uint32_t, abi::Id* id) {
            *id = 40 + static_cast<abi::Id>(counters_of(h).timers.size());
            counters_of(h).timers.push_back(*id);
            return true;
        },
        [](const abi::Host* h, abi::Id id) { return std::erase(counters_of(h).timers, id) == 1; }};
    // Records every fd, but registration succeeds only for read-only flags; the modify slot is
    // left null.
    static const abi::HostPosixFdSupport fds{
        [](const abi::Host* h, int fd, std::uint32_t flags) {
            counters_of(h).fds.push_back(fd);
            return flags == abi::kPosixFdRead;
        },
        nullptr,
        [](const abi::Host* h, int fd) { return std::erase(counters_of(h).fds, fd) == 1; }};
    if (std::strcmp(id, abi::kExtLatency) == 0) {
        return &latency;
    }
    if (std::strcmp(id, abi::kExtParams) == 0) {
        return &params;
    }
    if (std::strcmp(id, abi::kExtTimerSupport) == 0 && counters_of(host).offers_run_loop) {
        return &timers;
    }
    if (std::strcmp(id, abi::kExtPosixFdSupport) == 0 && counters_of(host).offers_run_loop) {
        return &fds;
    }
    return nullptr;
}

// Each test gets a fresh instance made by the factory and already inited; plugin and fake point at
// the host's record and the plug-in behind it.
struct ClapInstance : ::testing::Test {
    HostCounters counters;
    // In order: version, host_data, name, empty vendor, url and version, get_extension, a restart
    // counter, no process request, and a callback counter.
    abi::Host host{
        abi::kVersion,
        &counters,
        "test",
        "",
        "",
        "",
        &host_extension,
        [](const abi::Host* h) { ++static_cast<HostCounters*>(h->host_data)->restarts; },
        nullptr,
        [](const abi::Host* h) { ++static_cast<HostCounters*>(h->host_data)->callbacks; }};
    const abi::PluginFactory* factory =
        static_cast<const abi::PluginFactory*>(entry_get_factory(recipe(), abi::kPluginFactoryId));
    const abi::Plugin* plugin = nullptr;
    FakePlugin* fake = nullptr;
    std::uint64_t constant_mask = 0; // of the last run's output

    void SetUp() override {
        plugin = factory->create_plugin(factory, &host, "com.example.fake");
        ASSERT_NE(plugin, nullptr);
        fake = g_last_plugin;
        ASSERT_TRUE(plugin->init(plugin));
    }
    // Skips a null plugin, so a test that destroyed the instance itself clears the pointer first.
    void TearDown() override {
        if (plugin != nullptr) {
            plugin->destroy(plugin);
        }
    }
    template <typename E>
    const E* extension(const char* id) {
        return static_cast<const E*>(plugin->get_extension(plugin, id));
    }
    // Runs one block of frames through a single output buffer of two zeroed channels and no
    // inputs, keeping the constant mask the adapter wrote back. channels lets a test claim fewer
    // channels than the two pointers given.
    std::int32_t run(std::uint32_t frames, const abi::InputEvents* in = nullptr,
                     const abi::OutputEvents* out = nullptr, std::uint32_t channels = 2) {
        std::vector<float> left(frames), right(frames);
        float* data[2] = {left.data(), right.data()};
        // Fields: 32-bit channel pointers, no 64-bit data, the channel count, zero latency, and a
        // mask with all bits set so a test sees the adapter's own mask and not a leftover.
        abi::AudioBuffer buffer{data, nullptr, channels, 0, ~std::uint64_t{0}};
        abi::Process process{};
        process.frames_count = frames;
        process.audio_outputs = &buffer;
        process.audio_outputs_count = 1;
        process.in_events = in;
        process.out_events = out;
        const std::int32_t result = plugin->process(plugin, &process);
        // Read after the call: the adapter writes the mask into the host's buffer.
        constant_mask = buffer.constant_mask;
        return result;
    }
};

// The factory id must match exactly, a prefix or a longer id is refused, and null is refused. The
// descriptor is built once and the same pointer returned each time. create_plugin refuses an
// unknown id, a null id and a null host, and entry_init accepts any path, null included.
TEST(ClapEntry, FactoryAnswersOnlyItsOwnIds) {
    EXPECT_NE(entry_get_factory(recipe(), "clap.plugin-factory"), nullptr);
    EXPECT_EQ(entry_get_factory(recipe(), "clap.plugin-factor"), nullptr);
    EXPECT_EQ(entry_get_factory(recipe(), "clap.plugin-factory.x"), nullptr);
    EXPECT_EQ(entry_get_factory(recipe(), nullptr), nullptr);
    const auto* factory =
        static_cast<const abi::PluginFactory*>(entry_get_factory(recipe(), "clap.plugin-factory"));
    EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    const abi::PluginDescriptor* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, factory->get_plugin_descriptor(factory, 0)) << "built once, kept";
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_EQ(d->clap_version.minor, 2u);
    EXPECT_EQ(d->clap_version.revision, 2u);
    EXPECT_STREQ(d->id, "com.example.fake");
    // Left null by the adapter, whatever the recipe holds.
    EXPECT_EQ(d->support_url, nullptr);
    EXPECT_STREQ(d->features[0], "instrument");
    EXPECT_STREQ(d->features[1], "stereo");
    EXPECT_EQ(d->features[2], nullptr);

    abi::Host host{};
    host.clap_version = abi::kVersion;
    EXPECT_EQ(factory->create_plugin(factory, &host, "com.example.fak"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, &host, nullptr), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, "com.example.fake"), nullptr);
    EXPECT_TRUE(entry_init("/nowhere"));
    EXPECT_TRUE(entry_init(nullptr));
}

TEST_F(ClapInstance, ParameterInfoFlagsAndScale) {
    const auto* params = extension<abi::PluginParams>(abi::kExtParams);
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->count(plugin), 5u);
    struct Expected {
        const char* id;
        std::uint32_t flags;
        double max, default_value;
        const char* module;
    };
    // Stepped integers report their step count as max and their default as a step index (split: 13
    // and 12); continuous and switch values are normalized, so gain's 0 dB default is 0.5.
    const Expected expected[] = {
        {"gain", abi::kParamIsAutomatable | abi::kParamIsModulatable, 1.0, 0.5, ""},
        {"split", abi::kParamIsStepped, 13.0, 12.0, ""},
        {"fx_dist_on", abi::kParamIsAutomatable | abi::kParamIsModulatable | abi::kParamIsStepped,
         1.0, 0.0, "Effects/Distortion"},
        {"fx_filter_mode",
         abi::kParamIsAutomatable | abi::kParamIsModulatable | abi::kParamIsStepped, 1.0, 0.0,
         "Effects/Filter"},
        {"fx_kind_1", abi::kParamIsHidden | abi::kParamIsReadonly | abi::kParamIsStepped, 7.0, 0.0,
         "Effects/FX order 1"},
    };
    for (std::uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].id);
        abi::ParamInfo info{};
        ASSERT_TRUE(params->get_info(plugin, i, &info));
        EXPECT_EQ(info.id, host_number(expected[i].id));
        EXPECT_EQ(info.flags, expected[i].flags);
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, expected[i].max);
        EXPECT_EQ(info.default_value, expected[i].default_value);
        EXPECT_STREQ(info.module, expected[i].module);
    }
    abi::ParamInfo info{};
    // An index past the five entries and a null out pointer are both refused.
    EXPECT_FALSE(params->get_info(plugin, 5, &info));
    EXPECT_FALSE(params->get_info(plugin, 0, nullptr));
}

TEST_F(ClapInstance, ValuesAndTexts) {
    const auto* params = extension<abi::PluginParams>(abi::kExtParams);
    const abi::Id gain = host_number("gain");
    const abi::Id split = host_number("split");
    double value = -1.0;
    ASSERT_TRUE(params->get_value(plugin, split, &value));
    EXPECT_EQ(value, 12.0);
    EXPECT_FALSE(params->get_value(plugin, 12345, &value)) << "unknown id";
    EXPECT_FALSE(params->get_value(plugin, gain, nullptr));

    char text[64];
    // 0.75 is 6 dB on gain's -12..12 range, printed with its unit.
    ASSERT_TRUE(params->value_to_text(plugin, gain, 0.75, text, sizeof(text)));
    EXPECT_STREQ(text, "6 dB");
    // Step 13 of split is 36 + 13 = 49.
    ASSERT_TRUE(params->value_to_text(plugin, split, 13.0, text, sizeof(text)));
    EXPECT_STREQ(text, "49");
    // A capacity of 3 keeps two characters and the terminator.
    ASSERT_TRUE(params->value_to_text(plugin, gain, 0.75, text, 3));
    EXPECT_STREQ(text, "6 ") << "cut to the buffer, still terminated";
    // A NaN value, a null buffer, a zero capacity and an id that is not in the table are each
    // refused.
    EXPECT_FALSE(params->value_to_text(plugin, gain, std::nan(""), text, sizeof(text)));
    EXPECT_FALSE(params->value_to_text(plugin, gain, 0.5, nullptr, 10));
    EXPECT_FALSE(params->value_to_text(plugin, gain, 0.5, text, 0));
    EXPECT_FALSE(params->value_to_text(plugin, 7, 0.5, text, sizeof(text)));

    // 3 dB on -12..12 is (3 + 12) / 24 = 0.625; "40" on split is 40 - 36 = 4 steps.
    ASSERT_TRUE(params->text_to_value(plugin, gain, "3 dB", &value));
    EXPECT_DOUBLE_EQ(value, 0.625);
    ASSERT_TRUE(params->text_to_value(plugin, split, "40", &value));
    EXPECT_EQ(value, 4.0);
    // Empty, non-numeric, invalid bytes, an exponent that overflows and "nan" are all refused.
    for (const char* garbage : {"", "banana", "\xff\xfe", "1e999999", "nan"}) {
        EXPECT_FALSE(params->text_to_value(plugin, gain, garbage, &value)) << garbage;
    }
    EXPECT_FALSE(params->text_to_value(plugin, gain, nullptr, &value));
    EXPECT_FALSE(params->text_to_value(plugin, 7, "1", &value));
}

// An input event list over a vector of header pointers, so a test can deliver events in any order,
// independent of where they are stored.
struct Events {
    std::vector<abi::EventNote> notes;
    std::vector<abi::EventParamValue> values;
    std::vector<const abi::EventHeader*> order;
    abi::InputEvents list{this,
                          [](const abi::InputEvents* l) {
                              return static_cast<std::uint32_t>(
                                  static_cast<Events*>(l->ctx)->order.size());
                          },
                          [](const abi::InputEvents* l, std::uint32_t i) {
                              return static_cast<Events*>(l->ctx)->order[i];
                          }};
};

// Records each event the adapter pushes as its type and, for a parameter value, its value.
struct Output {
    std::vector<std::pair<std::uint16_t, double>> events; // type, value
    abi::OutputEvents list{this, [](const abi::OutputEvents* l, const abi::EventHeader* e) {
                               double value = 0.0;
                               if (e->type == abi::kEventParamValue) {
                                   value = reinterpret_cast<const abi::EventParamValue*>(e)->value;
                               }
                               static_cast<Output*>(l->ctx)->events.emplace_back(e->type, value);
                               return true;
                           }};
};

// Before activation the process call is refused and the plug-in is not called.
TEST_F(ClapInstance, ProcessSplitsAtValueChangesAndPassesEventsInOrder) {
    EXPECT_EQ(run(64), abi::kProcessError) << "not active: nothing is processed";
    EXPECT_TRUE(fake->parts.empty());
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    Events events;
    // Reserved so the header pointers taken into notes stay valid.
    events.notes.reserve(2);
    // Header (size, time 40, space 0, type, flags), then note id -1, port 0, channel -1, key 60
    // and velocity.
    events.notes.push_back(
        {{sizeof(abi::EventNote), 40, 0, abi::kEventNoteOn, 0}, -1, 0, -1, 60, 0.5});
    events.notes.push_back(
        {{sizeof(abi::EventNote), 900, 0, abi::kEventNoteOff, 0}, -1, 0, 2, 60, 0.0});
    // Turns the distortion on at sample 30; the -1 fields leave note id, port, channel and key
    // unset.
    events.values.push_back({{sizeof(abi::EventParamValue), 30, 0, abi::kEventParamValue, 0},
                             host_number("fx_dist_on"),
                             nullptr,
                             -1,
                             -1,
                             -1,
                             -1,
                             1.0});
    // Delivered out of time order: note off at 900, value at 30, note on at 40.
    events.order = {&events.notes[1].header, &events.values[0].header, &events.notes[0].header};

    EXPECT_EQ(run(64, &events.list), abi::kProcessContinue);
    using Part = std::pair<std::uint32_t, bool>;
    // The value at 30 splits the 64 samples into 30 with the distortion off and 34 with it on.
    EXPECT_EQ(fake->parts, (std::vector<Part>{{30, false}, {34, true}}))
        << "the value takes effect at its own sample";
    ASSERT_EQ(fake->last_events.size(), 2u);
    // Both notes fall in the second part: the note on at 40 lands at 40 - 30 = 10, and the note
    // off at 900, past the block, is held to sample 63, which is 33 in the part. last_events lists
    // them in time order.
    EXPECT_EQ(fake->last_events[0].time, 10u) << "times count from the part's start";
    EXPECT_EQ(fake->last_events[1].time, 33u) << "past the end: the last sample";
    EXPECT_EQ(fake->last_events[1].channel, 2);
    EXPECT_FALSE(fake->last_tempo.has_value());
    // Both channels hold 0.25 here, and the mask is 0.
    EXPECT_EQ(constant_mask, 0u);

    fake->right_value = 0.0f;
    fake->parts.clear();
    // A zero-length block still calls the plug-in once and passes its events.
    EXPECT_EQ(run(0, &events.list), abi::kProcessContinue);
    EXPECT_EQ(fake->parts, (std::vector<Part>{{0, true}}));
    EXPECT_EQ(fake->last_events.size(), 2u) << "a zero-length block still gets its events";
    EXPECT_EQ(run(16), abi::kProcessContinue);
    // With right_value 0 the right channel is all zeros and gets bit 1, so the mask is 2; the left
    // one, constant at 0.25, gets no bit.
    EXPECT_EQ(constant_mask, 2u) << "the silent right channel is marked constant";
}

// Host modulation moves what the plug-in plays from its own sample on, while the host
// reads back, and the state stores, the value it set; per-note modulation has no target.
TEST_F(ClapInstance, ModulationMovesThePlayedValueNotTheHostValue) {
    // Gain's offset of 0.25 at sample 8 moves its default 0.5 to 0.75, which plays 6 dB. The host
    // still reads 0.5. The split modulation names channel 7 and key 60, so it is per-note and
    // dropped.
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    struct ModEvents {
        std::vector<abi::EventParamMod> mods;
        std::vector<const abi::EventHeader*> order;
        abi::InputEvents list{this,
                              [](const abi::InputEvents* l) {
                                  return static_cast<std::uint32_t>(
                                      static_cast<ModEvents*>(l->ctx)->order.size());
                              },
                              [](const abi::InputEvents* l, std::uint32_t i) {
                                  return static_cast<ModEvents*>(l->ctx)->order[i];
                              }};
    } events;
    // Both events at sample 8.
    const abi::EventHeader header{sizeof(abi::EventParamMod), 8, 0, abi::kEventParamMod, 0};
    events.mods.push_back({header, host_number("gain"), nullptr, -1, -1, -1, -1, 0.25});
    events.mods.push_back({header, host_number("split"), nullptr, 7, -1, -1, 60, 1.0});
    events.order = {&events.mods[0].header, &events.mods[1].header};

    EXPECT_EQ(run(32, &events.list), abi::kProcessContinue);
    EXPECT_FLOAT_EQ(fake->params->gain.value(), 6.0f);
    EXPECT_EQ(fake->params->split.value(), 48) << "per-note modulation is ignored";
    using Part = std::pair<std::uint32_t, bool>;
    // The offset splits the 32 samples into 8 and 24.
    EXPECT_EQ(fake->parts, (std::vector<Part>{{8, false}, {24, false}}))
        << "the offset takes effect at its own sample";

    const auto* params = extension<abi::PluginParams>(abi::kExtParams);
    double value = -1.0;
    ASSERT_TRUE(params->get_value(plugin, host_number("gain"), &value));
    EXPECT_DOUBLE_EQ(value, 0.5);
}

// A parameter reported read-only (the hidden "fx_kind_1") keeps its value whatever the
// host sends, through a flush or a process call, as a value or as modulation; a parameter
// the host may set takes the same events. The editor and a restored state still set it.
TEST_F(ClapInstance, AHostsValuesForAReadOnlyParameterAreNotApplied) {
    struct Case {
        const char* path;
        bool through_process;
        std::uint16_t type;
        std::int32_t split_after; // 36..49: the value 7 steps up, or 40 moved by 7
    };
    // For a value of 7, split goes to step 7 above 36, which is 43; for a modulation of 7, split
    // moves 7 steps from 40, which is 47. "order" stays at 1 in each case.
    const Case cases[] = {{"flushed value", false, abi::kEventParamValue, 43},
                          {"processed value", true, abi::kEventParamValue, 43},
                          {"flushed modulation", false, abi::kEventParamMod, 47},
                          {"processed modulation", true, abi::kEventParamMod, 47}};
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    const auto* params = extension<abi::PluginParams>(abi::kExtParams);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts from order 1 and split 40.
        fake->params->order.set_value(1);
        fake->params->split.set_value(40);
        struct Both {
            abi::EventParamValue values[2];
            abi::EventParamMod mods[2];
            const abi::EventHeader* order[2];
            // Always two events: order is then pointed at the value pair or the modulation pair
            // for the case, the read-only parameter first.
            abi::InputEvents list{this, [](const abi::InputEvents*) { return std::uint32_t{2}; },
                                  [](const abi::InputEvents* l, std::uint32_t i) {
                                      return static_cast<Both*>(l->ctx)->order[i];
                                  }};
        } both;
        const abi::Id ids[2] = {host_number("fx_kind_1"), host_number("split")};
        for (int i = 0; i < 2; ++i) {
            both.values[i] = {{sizeof(abi::EventParamValue), 0, 0, abi::kEventParamValue, 0},
                              ids[i],
                              nullptr,
                              -1,
                              -1,
                              -1,
                              -1,
                              7.0};
            both.mods[i] = {{sizeof(abi::EventParamMod), 0, 0, abi::kEventParamMod, 0},
                            ids[i],
                            nullptr,
                            -1,
                            -1,
                            -1,
                            -1,
                            7.0};
            both.order[i] =
                c.type == abi::kEventParamValue ? &both.values[i].header : &both.mods[i].header;
        }
        if (c.through_process) {
            EXPECT_EQ(run(16, &both.list), abi::kProcessContinue);
        } else {
            // A flush with no output list; the values still apply.
            params->flush(plugin, &both.list, nullptr);
        }
        EXPECT_EQ(fake->params->order.value(), 1);
        EXPECT_EQ(fake->params->split.value(), c.split_after) << "the other parameter takes it";
        // Clears the offset the modulation cases leave behind, so the next case starts from 40.
        fake->params->split.set_modulation_offset(0.0f);
    }

    // The editor's gesture sets the read-only parameter: normalized 1.0 on 1..8 is 8, applied by
    // the flush that follows.
    EditorContext& editor = PluginInstance::from(plugin)->editor_context();
    editor.begin_set_parameter(ParamHandle(fake->params->order));
    editor.set_parameter_normalized(ParamHandle(fake->params->order), 1.0);
    editor.end_set_parameter(ParamHandle(fake->params->order));
    params->flush(plugin, nullptr, nullptr);
    EXPECT_EQ(fake->params->order.value(), 8) << "the editor sets it";

    std::string saved;
    const abi::OutputStream out{
        &saved, [](const abi::OutputStream* s, const void* data, std::uint64_t size) {
            static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(data), size);
            return static_cast<std::int64_t>(size);
        }};
    const auto* state = extension<abi::PluginState>(abi::kExtState);
    ASSERT_TRUE(state->save(plugin, &out));
    // Reset before loading, so the 8 that follows must come from the saved state.
    fake->params->order.set_value(1);
    struct Reader {
        std::string bytes;
        std::size_t at = 0;
    } reader{saved};
    // Returns whatever is left, up to the size asked for.
    const abi::InputStream in{
        &reader, [](const abi::InputStream* s, void* buffer, std::uint64_t size) {
            auto* r = static_cast<Reader*>(s->ctx);
            const std::size_t n = std::min<std::size_t>(size, r->bytes.size() - r->at);
            std::memcpy(buffer, r->bytes.data() + r->at, n);
            r->at += n;
            return static_cast<std::int64_t>(n);
        }};
    ASSERT_TRUE(state->load(plugin, &in));
    EXPECT_EQ(fake->params->order.value(), 8) << "a restored state sets it";
}

// A null process record is an error, but missing buffers and a bad tempo still run the plug-in.
TEST_F(ClapInstance, ProcessSurvivesMissingBuffersAndBadTransport) {
    ASSERT_TRUE(plugin->activate(plugin, 44100.0, 1, 8192));
    EXPECT_EQ(plugin->process(plugin, nullptr), abi::kProcessError);

    // No output buffers: the plug-in gets zero channels but the full 8192 frames, and the NaN
    // tempo is dropped rather than passed on.
    abi::Process bare{};
    bare.frames_count = 8192;
    abi::EventTransport transport{};
    transport.flags = abi::kTransportHasTempo;
    transport.tempo = std::numeric_limits<double>::quiet_NaN();
    bare.transport = &transport;
    EXPECT_EQ(plugin->process(plugin, &bare), abi::kProcessContinue);
    EXPECT_EQ(fake->last_block.channel_count, 0u);
    EXPECT_EQ(fake->last_block.sample_count, 8192u);
    EXPECT_FALSE(fake->last_tempo.has_value());

    transport.tempo = 93.5;
    // A buffer claiming two channels with no channel array gives zero channels; the finite tempo
    // now reaches the plug-in.
    abi::AudioBuffer no_channels{nullptr, nullptr, 2, 0, 0};
    bare.audio_outputs = &no_channels;
    bare.audio_outputs_count = 1;
    bare.frames_count = 16;
    EXPECT_EQ(plugin->process(plugin, &bare), abi::kProcessContinue);
    EXPECT_EQ(fake->last_block.channel_count, 0u);
    EXPECT_EQ(fake->last_tempo, 93.5);

    std::vector<float> left(16);
    float* only_left[2] = {left.data(), nullptr};
    // A null second channel pointer leaves one usable channel, which the plug-in fills.
    abi::AudioBuffer one{only_left, nullptr, 2, 0, 0};
    bare.audio_outputs = &one;
    EXPECT_EQ(plugin->process(plugin, &bare), abi::kProcessContinue);
    EXPECT_EQ(fake->last_block.channel_count, 1u);
    EXPECT_EQ(left[15], 0.25f);

    // A buffer claiming one channel passes one, though two pointers are there.
    EXPECT_EQ(run(32, nullptr, nullptr, 1), abi::kProcessContinue);
    EXPECT_EQ(fake->last_block.channel_count, 1u);
}

// Zero, negative, NaN, infinite and 1e300 rates, the last being beyond a float, each start the
// plug-in at 44100; 96000 passes through.
TEST_F(ClapInstance, LifecycleForwardsAndUnusableRatesBecome44100) {
    for (double rate :
         {0.0, -48000.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300, 96000.0}) {
        ASSERT_TRUE(plugin->activate(plugin, rate, 1, 512));
        plugin->deactivate(plugin);
    }
    EXPECT_EQ(fake->initialized_rates,
              (std::vector<float>{44100.0f, 44100.0f, 44100.0f, 44100.0f, 44100.0f, 96000.0f}));
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    EXPECT_TRUE(plugin->start_processing(plugin));
    plugin->reset(plugin);
    plugin->stop_processing(plugin);
    // start_processing and reset each reset the plug-in once; stop_processing does not.
    EXPECT_EQ(fake->resets, 2);
    plugin->deactivate(plugin);

    // initialize throws: activate reports failure and the instance stays inactive, so the next
    // block is refused.
    fake->throw_on_initialize = true;
    EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 512)) << "a failure, not an exception";
    EXPECT_EQ(run(16), abi::kProcessError) << "and the instance stays inactive";
}

// The plug-in holds the host's rate within what it runs at (here up to 192 kHz); the
// smoothers run at the same held rate, so a 10 ms glide lasts 10 ms of the sound.
TEST_F(ClapInstance, TheSmoothersRunAtTheRateThePluginHolds) {
    // The rate the host asks for and the rate the plug-in is expected to be started at.
    struct Case {
        double host_rate;
        float held_rate;
    };
    // 768001 and 1e9 are capped at 192000; 1e300 is unusable and becomes 44100, which is under the
    // cap.
    for (const Case c : {Case{48000.0, 48000.0f}, Case{192000.0, 192000.0f},
                         Case{768001.0, 192000.0f}, Case{1e9, 192000.0f}, Case{1e300, 44100.0f}}) {
        SCOPED_TRACE(c.host_rate);
        ASSERT_TRUE(plugin->activate(plugin, c.host_rate, 1, 512));
        EXPECT_EQ(fake->initialized_rates.back(), c.held_rate);
        // A 10 ms glide is round(0.01 * rate) samples: 480 at 48 kHz, 1920 at 192 kHz, 441 at 44.1
        // kHz.
        EXPECT_EQ(platform::host::testing::glide_samples(fake->params->gain),
                  std::lround(0.01f * c.held_rate));
        plugin->deactivate(plugin);
    }
}

// The latency stays 0 at first, matching what was reported, so no callback is asked for.
TEST_F(ClapInstance, LatencyChangeRestartsThePlugin) {
    const auto* latency = extension<abi::PluginLatency>(abi::kExtLatency);
    ASSERT_NE(latency, nullptr);
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    plugin->start_processing(plugin);
    run(64);
    EXPECT_EQ(counters.callbacks, 0) << "no change, no notice";

    // The first block with 31 asks for one callback and the second does not ask again; the host is
    // not told the new latency while active. The main-thread call then asks for a restart.
    fake->latency = 31;
    run(64);
    run(64);
    EXPECT_EQ(counters.callbacks, 1) << "asked once while the change is pending";
    EXPECT_EQ(counters.latency_changes, 0) << "not allowed while active";
    plugin->on_main_thread(plugin);
    EXPECT_EQ(counters.restarts, 1);

    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    // Reactivating reports the change once, and the host reads 31. The next block sees no change
    // and asks for nothing.
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    EXPECT_EQ(counters.latency_changes, 1);
    EXPECT_EQ(latency->get(plugin), 31u);
    plugin->start_processing(plugin);
    run(64);
    EXPECT_EQ(counters.callbacks, 1);

    // Back to 0: one more callback, then on reactivation a second latency notice and a reading of
    // 0.
    fake->latency = 0;
    run(64);
    EXPECT_EQ(counters.callbacks, 2);
    plugin->on_main_thread(plugin);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->activate(plugin, 48000.0, 1, 512);
    EXPECT_EQ(counters.latency_changes, 2);
    EXPECT_EQ(latency->get(plugin), 0u);

    // A change undone before the main thread comes costs no restart; the
    // next one asks again.
    plugin->start_processing(plugin);
    // 31 then 0 before the main-thread call: the callback was asked for, but the latency matches
    // what was reported by then, so restarts stays at 2. The next change to 31 asks again and
    // restarts.
    fake->latency = 31;
    run(64);
    fake->latency = 0;
    run(64);
    EXPECT_EQ(counters.callbacks, 3);
    plugin->on_main_thread(plugin);
    EXPECT_EQ(counters.restarts, 2);
    fake->latency = 31;
    run(64);
    EXPECT_EQ(counters.callbacks, 4);
    plugin->on_main_thread(plugin);
    EXPECT_EQ(counters.restarts, 3);
}

// Editor gestures on an inactive instance: each of begin, set and end asks the host for a flush,
// three in all, and the value applies at once (0.75 is 6 dB).
TEST_F(ClapInstance, EditorGesturesReachTheHostAtTheEndOfABlockOrAFlush) {
    PluginInstance* instance = PluginInstance::from(plugin);
    ASSERT_NE(instance, nullptr);
    EditorContext& editor = instance->editor_context();
    EXPECT_EQ(editor.host_api(), HostApiKind::Clap);
    const ParamHandle gain(fake->params->gain);
    editor.begin_set_parameter(gain);
    editor.set_parameter_normalized(gain, 0.75f);
    editor.end_set_parameter(gain);
    EXPECT_EQ(counters.flushes, 3);
    EXPECT_EQ(fake->params->gain.value(), 6.0f) << "the editor reads back what it set";

    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    Output out;
    // The first block sends the queued gesture to the host as begin, the value 0.75, and end.
    run(32, nullptr, &out.list);
    EXPECT_EQ(fake->params->gain.value(), 6.0f);
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].first, abi::kEventParamGestureBegin);
    EXPECT_EQ(out.events[1].first, abi::kEventParamValue);
    EXPECT_EQ(out.events[1].second, 0.75);
    EXPECT_EQ(out.events[2].first, abi::kEventParamGestureEnd);

    // A set without a gesture; the flush with no output list still applies it: normalized 1.0 on
    // split is 49.
    editor.set_parameter_normalized(ParamHandle(fake->params->split), 1.0f);
    const auto* params = extension<abi::PluginParams>(abi::kExtParams);
    params->flush(plugin, nullptr, nullptr); // a host that wants no events still gets the value
    EXPECT_EQ(fake->params->split.value(), 49);
}

// Saving writes an 8-byte length and then the record; loading restores the values and asks for one
// values rescan. Every malformed or missing stream is refused and changes nothing.
TEST_F(ClapInstance, StateRoundTripAndRefusals) {
    fake->params->gain.set_value(-3.0f);
    fake->params->mode.set_normalized_value(1.0f);
    std::string saved;
    abi::OutputStream out{
        &saved,
        [](const abi::OutputStream* s, const void* data, std::uint64_t size) -> std::int64_t {
            static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(data), size);
            return static_cast<std::int64_t>(size);
        }};
    const auto* state = extension<abi::PluginState>(abi::kExtState);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->save(plugin, &out));
    ASSERT_GT(saved.size(), 8u);
    std::uint64_t length = 0;
    std::memcpy(&length, saved.data(), 8);
    EXPECT_EQ(length, saved.size() - 8) << "little-endian length, then the record";

    fake->params->gain.set_value(0.0f);
    fake->params->mode.set_normalized_value(0.0f);
    struct Reader {
        std::string bytes;
        std::size_t at = 0;
    };
    // Gives at most 5 bytes per call, so loading must gather the record across short reads.
    const auto read = [](const abi::InputStream* s, void* buffer,
                         std::uint64_t size) -> std::int64_t {
        auto* r = static_cast<Reader*>(s->ctx);
        const std::size_t n = std::min<std::size_t>({size, r->bytes.size() - r->at, 5});
        std::memcpy(buffer, r->bytes.data() + r->at, n);
        r->at += n;
        return static_cast<std::int64_t>(n);
    };
    Reader good{saved};
    abi::InputStream in{&good, read};
    EXPECT_TRUE(counters.rescans.empty());
    ASSERT_TRUE(state->load(plugin, &in));
    EXPECT_EQ(fake->params->gain.value(), -3.0f);
    EXPECT_EQ(fake->params->mode.value(), 1);
    EXPECT_EQ(counters.rescans, std::vector<std::uint32_t>{abi::kParamRescanValues})
        << "the host reads the loaded values again";

    // Half of the saved bytes: the record cannot be read, so the load is refused.
    Reader cut{saved.substr(0, saved.size() / 2)};
    abi::InputStream cut_stream{&cut, read};
    EXPECT_FALSE(state->load(plugin, &cut_stream));
    // A length prefix that matches its five bytes of text, which do not form a record.
    Reader garbage{std::string("\x05\0\0\0\0\0\0\0hello", 13)};
    abi::InputStream garbage_stream{&garbage, read};
    EXPECT_FALSE(state->load(plugin, &garbage_stream));
    EXPECT_FALSE(state->load(plugin, nullptr));
    EXPECT_FALSE(state->save(plugin, nullptr));
    // A stream with no read function is refused like a null stream.
    abi::InputStream no_function{&good, nullptr};
    EXPECT_FALSE(state->load(plugin, &no_function));
    EXPECT_EQ(fake->params->gain.value(), -3.0f) << "a refused state changes nothing";
    EXPECT_EQ(counters.rescans.size(), 1u) << "and asks for no rescan";
}

// One stereo main output port, no audio input, and one note input port that takes CLAP and MIDI
// notes and prefers CLAP; other indices and directions, and a null info pointer, are refused.
TEST_F(ClapInstance, PortsAndUnknownExtensions) {
    const auto* audio = extension<abi::PluginAudioPorts>(abi::kExtAudioPorts);
    const auto* notes = extension<abi::PluginNotePorts>(abi::kExtNotePorts);
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(audio->count(plugin, true), 0u);
    EXPECT_EQ(audio->count(plugin, false), 1u);
    abi::AudioPortInfo port{};
    ASSERT_TRUE(audio->get(plugin, 0, false, &port));
    EXPECT_EQ(port.channel_count, 2u);
    EXPECT_EQ(port.flags, abi::kAudioPortIsMain);
    EXPECT_STREQ(port.port_type, "stereo");
    EXPECT_EQ(port.in_place_pair, abi::kInvalidId);
    EXPECT_FALSE(audio->get(plugin, 1, false, &port));
    EXPECT_FALSE(audio->get(plugin, 0, true, &port));
    EXPECT_FALSE(audio->get(plugin, 0, false, nullptr));

    EXPECT_EQ(notes->count(plugin, true), 1u);
    EXPECT_EQ(notes->count(plugin, false), 0u);
    abi::NotePortInfo note_port{};
    ASSERT_TRUE(notes->get(plugin, 0, true, &note_port));
    EXPECT_EQ(note_port.supported_dialects, abi::kNoteDialectClap | abi::kNoteDialectMidi);
    EXPECT_EQ(note_port.preferred_dialect, abi::kNoteDialectClap);

    EXPECT_EQ(plugin->get_extension(plugin, "clap.nothing"), nullptr);
    EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
    // A record the adapter did not make is not found, and the extension functions answer it with a
    // count of 0.
    abi::Plugin stranger{};
    EXPECT_EQ(PluginInstance::from(&stranger), nullptr);
    EXPECT_EQ(audio->count(&stranger, false), 0u);
}

// 2000 gestures of three events each are queued while the host neither processes nor flushes; the
// value is applied at once, so the base value is already the last one set.
TEST_F(ClapInstance, EditorGesturesWaitWhenTheQueueIsFullAndNoneIsLost) {
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    auto* instance = PluginInstance::from(plugin);
    EditorContext& editor = instance->editor_context();
    const ParamHandle gain(fake->params->gain);
    // Far more than the queue holds while the host neither processes nor flushes.
    constexpr int kGestures = 2000;
    for (int i = 0; i < kGestures; ++i) {
        editor.begin_set_parameter(gain);
        editor.set_parameter_normalized(gain, double(i) / kGestures);
        editor.end_set_parameter(gain);
    }
    // The plain value the last normalized value maps to.
    const float last = fake->params->gain.preview_plain(double(kGestures - 1) / kGestures);
    EXPECT_EQ(fake->params->gain.base_value(), last);

    Output out;
    run(32, nullptr, &out.list);
    // The first block passes kCapacity - 1 events, and the block asks for a main-thread call to
    // move the gestures still waiting.
    EXPECT_EQ(out.events.size(), GestureQueue::kCapacity - 1);
    EXPECT_GE(counters.callbacks, 1) << "the block asks for the main thread to move the rest";
    // Each main-thread call moves more waiting gestures into the queue, and the block after it
    // passes them on; three rounds are expected to deliver the rest.
    for (int round = 0; round < 3; ++round) {
        plugin->on_main_thread(plugin);
        run(32, nullptr, &out.list);
    }
    ASSERT_EQ(out.events.size(), std::size_t{3 * kGestures});
    // Every gesture arrives whole and in order, with its value within 1e-6.
    for (int i = 0; i < kGestures; ++i) {
        EXPECT_EQ(out.events[3 * i].first, abi::kEventParamGestureBegin);
        EXPECT_EQ(out.events[3 * i + 1].first, abi::kEventParamValue);
        EXPECT_NEAR(out.events[3 * i + 1].second, double(i) / kGestures, 1e-6) << i;
        EXPECT_EQ(out.events[3 * i + 2].first, abi::kEventParamGestureEnd);
    }
    EXPECT_EQ(fake->params->gain.base_value(), last);
}

// An audio thread runs blocks nonstop while the main thread sends 6000 gestures and, every 500 of
// them, answers the callbacks the blocks ask for.
TEST_F(ClapInstance, EditorGesturesWhileAudioRunsOnAnotherThreadArriveWholeAndInOrder) {
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    auto* instance = PluginInstance::from(plugin);
    EditorContext& editor = instance->editor_context();
    const ParamHandle gain(fake->params->gain);
    Output out;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load()) {
            run(64, nullptr, &out.list);
        }
    });
    constexpr int kGestures = 6000;
    for (int i = 0; i < kGestures; ++i) {
        editor.begin_set_parameter(gain);
        editor.set_parameter_normalized(gain, float(i) / kGestures);
        editor.end_set_parameter(gain);
        if (i % 500 == 0) {
            plugin->on_main_thread(plugin); // the host answering the callbacks asked for
        }
    }
    // Moves whatever still waits; the audio thread is still running and takes it.
    while (instance->editor_context().has_waiting()) {
        plugin->on_main_thread(plugin);
        std::this_thread::yield();
    }
    stop.store(true);
    audio.join();
    // One last block after the join passes anything the queue still held.
    run(64, nullptr, &out.list);
    ASSERT_EQ(out.events.size(), std::size_t{3 * kGestures});
    for (int i = 0; i < kGestures; ++i) {
        ASSERT_EQ(out.events[3 * i].first, abi::kEventParamGestureBegin) << i;
        // Exact equality: the float the editor sent is expected back as a double without change.
        ASSERT_EQ(out.events[3 * i + 1].second, double(float(i) / kGestures)) << i;
        ASSERT_EQ(out.events[3 * i + 2].first, abi::kEventParamGestureEnd) << i;
    }
}

// Sets g_next_editor before the base SetUp so the plug-in made there hands out this editor, and
// clears it after teardown so later instances get none.
struct ClapInstanceWithEditor : ClapInstance {
    void SetUp() override {
        g_next_editor = std::make_shared<testing::TestingEditor>();
        editor = g_next_editor;
        ClapInstance::SetUp();
        gui = extension<abi::PluginGui>(abi::kExtGui);
        ASSERT_NE(gui, nullptr);
    }
    void TearDown() override {
        ClapInstance::TearDown();
        g_next_editor.reset();
    }
    std::shared_ptr<testing::TestingEditor> editor;
    const abi::PluginGui* gui = nullptr;
};

TEST_F(ClapInstanceWithEditor, TheEditorEmbedsInX11AndRunsOnTheHostsTimerAndFd) {
    // Embedded x11 only: floating x11, wayland and a null api are refused, and the preferred api
    // is embedded x11.
    EXPECT_TRUE(gui->is_api_supported(plugin, "x11", false));
    EXPECT_FALSE(gui->is_api_supported(plugin, "x11", true)) << "embedded only";
    EXPECT_FALSE(gui->is_api_supported(plugin, "wayland", false));
    EXPECT_FALSE(gui->is_api_supported(plugin, nullptr, false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);
    EXPECT_FALSE(gui->get_preferred_api(plugin, nullptr, &floating));

    // Out of order: nothing before create.
    const abi::Window window{"x11", {.x11 = 0x4200007}};
    // set_parent and show before create, and a floating create, are all refused; a second create
    // is refused too.
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    EXPECT_FALSE(gui->show(plugin));
    EXPECT_FALSE(gui->create(plugin, "x11", true));
    ASSERT_TRUE(gui->create(plugin, "x11", false));
    EXPECT_FALSE(gui->create(plugin, "x11", false)) << "twice";

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ASSERT_TRUE(gui->get_size(plugin, &width, &height));
    // The base size is 900 by 580; scale 1.5 gives 1350 wide. The aspect ratio 45:29 is 900:580
    // over 20.
    EXPECT_EQ(width, 900u);
    EXPECT_EQ(height, 580u);
    EXPECT_FALSE(gui->get_size(plugin, nullptr, &height));
    EXPECT_TRUE(gui->set_scale(plugin, 1.5));
    ASSERT_TRUE(gui->get_size(plugin, &width, &height));
    EXPECT_EQ(width, 1350u);
    EXPECT_TRUE(gui->can_resize(plugin));
    abi::GuiResizeHints hints{};
    ASSERT_TRUE(gui->get_resize_hints(plugin, &hints));
    EXPECT_TRUE(hints.preserve_aspect_ratio);
    EXPECT_EQ(hints.aspect_ratio_width, 45u);
    EXPECT_EQ(hints.aspect_ratio_height, 29u);
    width = 2000;
    height = 2000;
    // Asked for 2000 by 2000, the adjusted size comes back as 1350 by 870, the scaled size, which
    // keeps 45:29.
    ASSERT_TRUE(gui->adjust_size(plugin, &width, &height));
    EXPECT_EQ(width, 1350u);
    EXPECT_EQ(height, 870u);

    // Only an x11 window is taken; a wayland window and a null one are refused.
    const abi::Window wayland{"wayland", {.ptr = nullptr}};
    EXPECT_FALSE(gui->set_parent(plugin, &wayland));
    EXPECT_FALSE(gui->set_parent(plugin, nullptr));
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    // The x11 handle and the instance's editor context reach the editor. show then registers one
    // timer and one fd with the host.
    EXPECT_EQ(editor->parent, 0x4200007u);
    EXPECT_EQ(editor->context, &PluginInstance::from(plugin)->editor_context());
    ASSERT_TRUE(gui->show(plugin));
    ASSERT_EQ(counters.timers.size(), 1u);
    ASSERT_EQ(counters.fds.size(), 1u);

    // The host's calls reach the editor: its own timer only, and its fd.
    const auto* timer = extension<abi::PluginTimerSupport>(abi::kExtTimerSupport);
    const auto* fd = extension<abi::PluginPosixFdSupport>(abi::kExtPosixFdSupport);
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(fd, nullptr);
    // A timer id the instance did not register is ignored; the fd is passed on with its number.
    timer->on_timer(plugin, counters.timers[0]);
    timer->on_timer(plugin, counters.timers[0] + 1);
    fd->on_fd(plugin, 7, abi::kPosixFdRead);
    EXPECT_EQ(editor->timers, 1);
    EXPECT_EQ(editor->ready_fds, std::vector<int>{7});

    // hide unregisters both; showing again and destroying closes the editor and leaves no host
    // timer.
    EXPECT_TRUE(gui->hide(plugin));
    EXPECT_TRUE(counters.timers.empty());
    EXPECT_TRUE(counters.fds.empty());
    ASSERT_TRUE(gui->show(plugin));
    gui->destroy(plugin);
    EXPECT_FALSE(editor->open_now);
    EXPECT_TRUE(counters.timers.empty());
    // Any number of times.
    ASSERT_TRUE(gui->create(plugin, "x11", false));
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    ASSERT_TRUE(gui->show(plugin));
    gui->destroy(plugin);

    // Host parameter changes outside a block and restored states tell the editor.
    Events events;
    // A host value for gain sent through a flush, outside any block.
    events.values.push_back({{sizeof(abi::EventParamValue), 0, 0, abi::kEventParamValue, 0},
                             host_number("gain"),
                             nullptr,
                             -1,
                             -1,
                             -1,
                             -1,
                             3.0});
    events.order = {&events.values[0].header};
    extension<abi::PluginParams>(abi::kExtParams)->flush(plugin, &events.list, nullptr);
    // The editor is told once that a value changed.
    EXPECT_EQ(editor->notices, 1);
}

// destroying the instance with the editor still shown takes the run loop back from the editor,
// closes it and unregisters every host timer and fd.
TEST_F(ClapInstanceWithEditor, TheRunLoopIsGivenBackBeforeTheInstanceGoes) {
    ASSERT_TRUE(gui->create(plugin, "x11", false));
    const abi::Window window{"x11", {.x11 = 99}};
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    ASSERT_TRUE(gui->show(plugin));
    EXPECT_NE(editor->run_loop, nullptr);
    plugin->destroy(plugin);
    plugin = nullptr;
    EXPECT_EQ(editor->run_loop, nullptr);
    EXPECT_FALSE(editor->open_now);
    EXPECT_TRUE(counters.timers.empty()) << "every host timer unregistered";
    EXPECT_TRUE(counters.fds.empty());
}

// Hosts decide whether a plug-in has an editor while scanning, with a host
// that may offer no extensions at all; the editor is refused only when one is
// created in a host that has no timers to run it on.
TEST(ClapInstanceInPlainHosts, TellsOfItsEditorAndRefusesOnlyCreateWithoutTimers) {
    // Three hosts: one with no get_extension, one that offers no extensions, and one that offers
    // all but timers and fds.
    const auto no_extension = [](const abi::Host*, const char*) -> const void* { return nullptr; };
    struct Variant {
        const char* name;
        const void* (*get_extension)(const abi::Host*, const char*);
        bool offers_run_loop;
    };
    const Variant variants[] = {{"no get_extension", nullptr, true},
                                {"no extension at all", no_extension, true},
                                {"all but timers", &host_extension, false}};
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        g_next_editor = std::make_shared<testing::TestingEditor>();
        HostCounters counters;
        counters.offers_run_loop = variant.offers_run_loop;
        // Nothing but the extension lookup is set: no restart, process or callback function.
        abi::Host host{abi::kVersion,         &counters, "test",  "",     "", "",
                       variant.get_extension, nullptr,   nullptr, nullptr};
        const auto* factory = static_cast<const abi::PluginFactory*>(
            entry_get_factory(recipe(), abi::kPluginFactoryId));
        const abi::Plugin* plugin = factory->create_plugin(factory, &host, "com.example.fake");
        ASSERT_TRUE(plugin->init(plugin));
        const auto* gui =
            static_cast<const abi::PluginGui*>(plugin->get_extension(plugin, abi::kExtGui));
        ASSERT_NE(gui, nullptr);
        // The gui extension and its api answers are the same as in a full host, so a scan sees the
        // editor.
        EXPECT_TRUE(gui->is_api_supported(plugin, "x11", false));
        EXPECT_FALSE(gui->is_api_supported(plugin, "x11", true));
        const char* api = nullptr;
        bool floating = true;
        ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
        EXPECT_STREQ(api, "x11");
        EXPECT_FALSE(floating);

        LogCapture capture;
        // create fails and logs one warning that mentions timers.
        EXPECT_FALSE(gui->create(plugin, "x11", false));
        const std::vector<LogRecord> lines = capture.records();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warn);
        EXPECT_NE(lines[0].message.find("timer"), std::string::npos) << lines[0].message;
        // Nothing was made: the calls that follow a create are refused.
        const abi::Window window{"x11", {.x11 = 0x4200007}};
        // Nothing was made, so set_parent and show are refused, destroy opens nothing, and no
        // timer is registered.
        EXPECT_FALSE(gui->set_parent(plugin, &window));
        EXPECT_FALSE(gui->show(plugin));
        gui->destroy(plugin);
        EXPECT_FALSE(g_next_editor->open_now);
        EXPECT_TRUE(counters.timers.empty());
        plugin->destroy(plugin);
        g_next_editor.reset();
    }
}

} // namespace
} // namespace platform::host::clap
