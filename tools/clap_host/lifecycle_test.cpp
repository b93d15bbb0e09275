// The built plug-in through its CLAP entry: identity, parameter list, and
// every order of lifecycle calls a host may use. Run under AddressSanitizer,
// a leak or a use after free in any of them fails the test binary.

#include "platform/host_adapter/clap/abi_gui.hpp"
#include "platform/host_adapter/host_number.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tools::clap_host {
namespace {

// Checks the entry's version, that factory lookup matches ids exactly, the one descriptor's
// fields, and that near-miss plug-in ids or a null host create nothing.
TEST(BuiltPlugin, EntryFactoryAndDescriptor) {
    const PluginLibrary& library = built_plugin();
    const abi::PluginEntry& entry = library.entry();
    EXPECT_EQ(entry.clap_version.major, 1u);
    EXPECT_EQ(entry.clap_version.minor, 2u);
    EXPECT_EQ(entry.clap_version.revision, 2u);
    // The library was already initialised when loaded, so this second init must still report
    // success.
    EXPECT_TRUE(entry.init(library.path().c_str())) << "a second init changes nothing";
    // A trailing space, a shorter prefix and a null id all miss, so the lookup is an exact string
    // match.
    EXPECT_EQ(entry.get_factory("clap.plugin-factory "), nullptr);
    EXPECT_EQ(entry.get_factory("clap.plugin"), nullptr);
    EXPECT_EQ(entry.get_factory(nullptr), nullptr);

    const abi::PluginFactory& factory = library.factory();
    ASSERT_EQ(factory.get_plugin_count(&factory), 1u);
    // Index 1 is one past the single plug-in the factory reports.
    EXPECT_EQ(factory.get_plugin_descriptor(&factory, 1), nullptr);
    const abi::PluginDescriptor* d = factory.get_plugin_descriptor(&factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "Tavlin");
    EXPECT_STREQ(d->vendor, "Quillmark");
    EXPECT_STREQ(d->version, "0.1.0");
    EXPECT_STREQ(d->manual_url, d->url);
    EXPECT_EQ(d->support_url, nullptr);
    ASSERT_NE(d->features, nullptr);
    EXPECT_STREQ(d->features[0], "instrument");
    EXPECT_STREQ(d->features[1], "synthesizer");
    EXPECT_STREQ(d->features[2], "stereo");
    // Three features and then the null that ends the list.
    EXPECT_EQ(d->features[3], nullptr);

    TestHost host;
    // An id one character short, one with a character more, and the right id with no host record
    // are all refused.
    EXPECT_EQ(factory.create_plugin(&factory, host.record(), "audio.quillmark.tavli"), nullptr);
    EXPECT_EQ(factory.create_plugin(&factory, host.record(), "audio.quillmark.tavlin2"), nullptr);
    EXPECT_EQ(factory.create_plugin(&factory, nullptr, d->id), nullptr);
}

// Re-initialises the entry several times, then checks that the factory and both descriptors still
// agree.
TEST(BuiltPlugin, EntryCyclesAndDescriptorsAgree) {
    const PluginLibrary& library = built_plugin();
    const abi::PluginEntry& entry = library.entry();
    // Hosts may init and deinit the entry again and again while it stays loaded.
    for (int round = 0; round < 3; ++round) {
        // Each round pairs a deinit with an init, so the entry ends initialised for the rest of
        // the test.
        entry.deinit();
        ASSERT_TRUE(entry.init(library.path().c_str()));
    }
    const auto* factory =
        static_cast<const abi::PluginFactory*>(entry.get_factory(abi::kPluginFactoryId));
    // The factory reached after the cycles is the same object as before, not a new one.
    ASSERT_EQ(factory, &library.factory());
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 0xFFFFFFFFu), nullptr);
    const abi::PluginDescriptor* listed = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(listed, nullptr);

    std::set<std::string> features;
    for (const char* const* f = listed->features; *f != nullptr; ++f) {
        // insert() returns false for an element already present, so a feature listed twice fails
        // here.
        EXPECT_TRUE(features.insert(*f).second) << *f << " twice";
    }
    EXPECT_TRUE(features.contains("instrument")) << "a main category";
    const std::string id = listed->id;
    // The id contains no space and no forward or back slash.
    EXPECT_EQ(id.find_first_of(" /\\"), std::string::npos);
    EXPECT_EQ(factory->create_plugin(factory, TestHost().record(), (id + "x1").c_str()), nullptr);

    // The instance's own descriptor says what the factory's says.
    TestHost host;
    HostedPlugin plugin(library, host);
    const abi::PluginDescriptor* own = plugin.raw()->desc;
    ASSERT_NE(own, nullptr);
    const auto same = [](const char* a, const char* b) {
        return (a == nullptr && b == nullptr) ||
               (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
    };
    EXPECT_TRUE(same(own->id, listed->id));
    EXPECT_TRUE(same(own->name, listed->name));
    EXPECT_TRUE(same(own->vendor, listed->vendor));
    EXPECT_TRUE(same(own->url, listed->url));
    EXPECT_TRUE(same(own->manual_url, listed->manual_url));
    EXPECT_TRUE(same(own->support_url, listed->support_url));
    EXPECT_TRUE(same(own->version, listed->version));
    EXPECT_TRUE(same(own->description, listed->description));
    // The loop runs until both lists end; if one ends sooner, same() meets a null against a string
    // and the assertion fails.
    for (std::size_t i = 0; listed->features[i] != nullptr || own->features[i] != nullptr; ++i) {
        ASSERT_TRUE(same(own->features[i], listed->features[i])) << i;
    }
    // The host counts calls made on the wrong thread; the last one is printed if any occurred.
    EXPECT_EQ(host.thread_violations.load(), 0) << host.last_violation.load();
}

// A plug-in created and destroyed with no init in between must tear down without leaking.
TEST(BuiltPlugin, DestroyedWithoutInit) {
    TestHost host;
    const abi::PluginFactory& factory = built_plugin().factory();
    const abi::PluginDescriptor* d = factory.get_plugin_descriptor(&factory, 0);
    const abi::Plugin* plugin = factory.create_plugin(&factory, host.record(), d->id);
    ASSERT_NE(plugin, nullptr);
    plugin->destroy(plugin);
}

TEST(BuiltPlugin, PortQueriesOutOfRange) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    const abi::PluginAudioPorts* audio = plugin.audio_ports();
    const abi::PluginNotePorts* notes = plugin.note_ports();
    ASSERT_TRUE(audio != nullptr && notes != nullptr);
    abi::AudioPortInfo port{};
    ASSERT_TRUE(audio->get(plugin.raw(), 0, false, &port));
    EXPECT_EQ(port.channel_count, 2u);
    EXPECT_STREQ(port.port_type, "stereo");
    EXPECT_NE(port.flags & abi::kAudioPortIsMain, 0u);
    // The main output has no in-place partner, matching the absence of any audio input.
    EXPECT_EQ(port.in_place_pair, abi::kInvalidId);
    EXPECT_GT(std::strlen(port.name), 0u);
    abi::NotePortInfo note_port{};
    ASSERT_TRUE(notes->get(plugin.raw(), 0, true, &note_port));
    // The preferred dialect's bit must lie among the supported bits.
    EXPECT_NE(note_port.supported_dialects & note_port.preferred_dialect, 0u)
        << "the preferred dialect is a supported one";
    // Indices 1 and 2 lie past the one port on each side, and 0xFFFFFFFF is the largest index.
    for (const std::uint32_t index : {1u, 2u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(audio->get(plugin.raw(), index, false, &port)) << index;
        EXPECT_FALSE(notes->get(plugin.raw(), index, true, &note_port)) << index;
    }
    EXPECT_FALSE(audio->get(plugin.raw(), 0, true, &port)) << "no audio input";
    EXPECT_FALSE(notes->get(plugin.raw(), 0, false, &note_port)) << "no note output";
    EXPECT_EQ(notes->count(plugin.raw(), false), 0u);
    // A null info pointer is refused rather than written through.
    EXPECT_FALSE(audio->get(plugin.raw(), 0, false, nullptr));
    EXPECT_FALSE(notes->get(plugin.raw(), 0, true, nullptr));
}

// The editor extension is optional; without it there is nothing to check.
TEST(BuiltPlugin, EditorAbsentOrAnsweringNo) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    const auto* gui =
        static_cast<const abi::PluginGui*>(plugin.raw()->get_extension(plugin.raw(), abi::kExtGui));
    if (gui == nullptr) {
        return;
    }
    EXPECT_FALSE(gui->is_api_supported(plugin.raw(), "no-such-api", false));
    EXPECT_FALSE(gui->is_api_supported(plugin.raw(), nullptr, true));
}

TEST(BuiltPlugin, ParameterList) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    const std::vector<ParamDescription> list = plugin.describe_parameters();
    // 141 parameters; the spot checks pin the order, e.g. list[10] is pedal_1 in module "Pedal
    // drawbars 1".
    ASSERT_EQ(list.size(), 141u);
    const auto number = [](const char* id) { return platform::host::host_number(id); };
    EXPECT_EQ(list[0].id, number("preset"));
    EXPECT_EQ(list[10].id, number("pedal_1"));
    EXPECT_EQ(list[10].module, "Pedal drawbars 1");
    EXPECT_EQ(list[136].id, number("mod_amt_2"));
    EXPECT_EQ(list[136].module, "Mod matrix/Mod slot 2");
    EXPECT_EQ(list[140].id, number("pedal_hold"));
    EXPECT_EQ(list[140].module, "");

    int hidden = 0;
    int not_automatable = 0;
    std::set<abi::Id> ids;
    for (const ParamDescription& p : list) {
        ids.insert(p.id);
        // A hidden parameter must also be read-only; the not-automatable count covers visible
        // parameters only.
        if ((p.flags & abi::kParamIsHidden) != 0) {
            ++hidden;
            EXPECT_NE(p.flags & abi::kParamIsReadonly, 0u) << p.name;
        } else if ((p.flags & abi::kParamIsAutomatable) == 0) {
            ++not_automatable;
        }
        EXPECT_LE(p.min_value, p.default_value) << p.name;
        EXPECT_LE(p.default_value, p.max_value) << p.name;
        // A fresh instance holds every parameter at its default.
        EXPECT_EQ(plugin.param_value(p.id), p.default_value) << p.name;
    }
    // The set is as large as the list only if no two parameters share an id.
    EXPECT_EQ(ids.size(), 141u);
    EXPECT_EQ(hidden, 24);
    EXPECT_EQ(not_automatable, 5);
}

// The lifecycle orders a host may use; each runs on a fresh instance.
enum class Step { Activate44, Activate96, Start, Process, Stop, Deactivate, Reset, MainThread };

// Each step is asserted; a failed ASSERT returns from this function, and the unique_ptr still
// destroys the instance.
void run_steps(const std::vector<Step>& steps) {
    TestHost host;
    auto plugin = std::make_unique<HostedPlugin>(built_plugin(), host);
    for (Step step : steps) {
        switch (step) {
        case Step::Activate44:
            ASSERT_TRUE(plugin->activate(44100.0));
            break;
        case Step::Activate96:
            ASSERT_TRUE(plugin->activate(96000.0));
            break;
        case Step::Start:
            ASSERT_TRUE(plugin->start_processing());
            break;
        case Step::Process: {
            // A 256-frame block with a note on at frame 3 and its note off at frame 200, both
            // inside the block.
            TestBlock block(256);
            block.in.add(note_event(abi::kEventNoteOn, 3, 60, 0.9));
            block.in.add(note_event(abi::kEventNoteOff, 200, 60, 0.0));
            ASSERT_EQ(plugin->process(block.process), abi::kProcessContinue);
            ASSERT_TRUE(block.all_finite());
            break;
        }
        case Step::Stop:
            plugin->stop_processing();
            break;
        case Step::Deactivate:
            plugin->deactivate();
            break;
        case Step::Reset:
            plugin->reset();
            break;
        case Step::MainThread:
            plugin->raw()->on_main_thread(plugin->raw());
            break;
        }
    }
    // Destroys the instance before the host it was created with goes out of scope, from any state
    // the steps left.
    plugin.reset(); // destroy, whatever state it was left in
}

TEST(BuiltPlugin, LifecycleOrders) {
    using S = Step;
    // Covers no calls at all, runs left active or processing, a process before start, a reset
    // mid-run, and reactivation at another rate.
    const std::vector<std::vector<Step>> orders = {
        {},
        {S::Activate44, S::Start, S::Process, S::Stop, S::Deactivate},
        {S::Activate44, S::Start, S::Process, S::Stop, S::Deactivate, S::Activate96, S::Start,
         S::Process, S::Stop, S::Deactivate},
        {S::Activate44, S::Deactivate},
        {S::Activate44, S::Start, S::Process},
        {S::Activate44},
        {S::Activate44, S::Start, S::Process, S::Reset, S::Process, S::MainThread},
        {S::Activate96, S::Process, S::Start, S::Stop, S::Start, S::Process, S::Stop},
        {S::Reset, S::MainThread},
        {S::Activate44, S::Deactivate, S::Activate96, S::Deactivate, S::Activate44, S::Start,
         S::Process},
    };
    for (std::size_t i = 0; i < orders.size(); ++i) {
        // Labels any failure with the index of the order that produced it.
        SCOPED_TRACE(i);
        run_steps(orders[i]);
    }
}

TEST(BuiltPlugin, PortsAndInstancesAreIndependent) {
    TestHost host;
    HostedPlugin first(built_plugin(), host);
    HostedPlugin second(built_plugin(), host);
    ASSERT_NE(first.audio_ports(), nullptr);
    EXPECT_EQ(first.audio_ports()->count(first.raw(), true), 0u);
    EXPECT_EQ(first.audio_ports()->count(first.raw(), false), 1u);
    ASSERT_NE(first.note_ports(), nullptr);
    EXPECT_EQ(first.note_ports()->count(first.raw(), true), 1u);
    EXPECT_EQ(first.raw()->get_extension(first.raw(), "clap.unknown"), nullptr);

    const abi::Id gain = platform::host::host_number("gain");
    InputEventList in;
    in.add(param_value_event(0, gain, 0.25));
    // A flush with no output list, to see that the plug-in copes without one.
    first.params()->flush(first.raw(), in.list(), nullptr);
    EXPECT_NEAR(first.param_value(gain).value_or(-1.0), 0.25, 1e-6);
    // The second instance's gain stays more than 1e-3 from 0.25, or is absent and reads -1, so the
    // flush did not reach it.
    EXPECT_GT(std::abs(second.param_value(gain).value_or(-1.0) - 0.25), 1e-3);
}

} // namespace
} // namespace tools::clap_host
