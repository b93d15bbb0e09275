// vst3_host: loads a VST3 bundle through our own declarations of the
// interface, lists its class and parameters, plays a chord with a MIDI-mapped
// controller move and a parameter change, and round-trips its state.
//
//   vst3_host <bundle.vst3> [--seconds S] [--rate HZ] [--block N]
//
// Exits 0 when every step worked; prints what failed otherwise.

#include "platform/host_adapter/testing/vst3/host_side/memory_stream.hpp"
#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "platform/host_adapter/vst3/text.hpp"
#include "tools/vst3_host/plugin_instance.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

using namespace tools::vst3_host;
namespace vst3 = platform::host::vst3;

// Defaults: 2 s at 48000 Hz in blocks of 512 samples.
struct Options {
    std::string bundle;
    double seconds = 2.0;
    double rate = 48000.0;
    std::int32_t block = 512;
};

// A flag takes the next argument only when one exists. A flag given last, or any unknown "--"
// argument, falls to the bundle branch and is rejected because it starts with "--". A second
// positional argument is rejected too. atof and atoi give 0 for text that is not a number, so
// "--block abc" fails the final check.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--seconds" && has_value) {
            options.seconds = std::atof(argv[++i]);
        } else if (arg == "--rate" && has_value) {
            options.rate = std::atof(argv[++i]);
        } else if (arg == "--block" && has_value) {
            options.block = std::atoi(argv[++i]);
        } else if (options.bundle.empty() && arg.rfind("--", 0) != 0) {
            options.bundle = arg;
        } else {
            return false;
        }
    }
    return !options.bundle.empty() && options.seconds > 0 && options.rate > 0 && options.block > 0;
}

// Class 0's name, version and categories are printed only when the factory also answers
// IPluginFactory2.
void print_class(const Vst3Module& module) {
    const auto factory = module.factory();
    abi::PFactoryInfo info{};
    factory->getFactoryInfo(&info);
    std::printf("module   %s\nvendor   %s\n", module.library_path().c_str(), info.vendor);
    auto factory2 = vst3::RefPtr<abi::IPluginFactory2>::query(factory.get());
    abi::PClassInfo2 klass{};
    if (factory2 && factory2->getClassInfo2(0, &klass) == abi::kResultOk) {
        std::printf("class    %s %s (%s) [%s]\n", klass.name, klass.version, klass.category,
                    klass.subCategories);
    }
}

// Parameters whose info cannot be read are skipped: neither counted as shown nor printed. Only the
// first eight indices get a row with their current value as text.
void print_parameters(abi::IEditController& controller) {
    const std::int32_t count = controller.getParameterCount();
    std::int32_t visible = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        abi::ParameterInfo info{};
        if (controller.getParameterInfo(i, &info) != abi::kResultOk) {
            continue;
        }
        if ((info.flags & abi::ParameterInfo::kIsHidden) == 0) {
            ++visible;
        }
        if (i < 8) {
            abi::String128 text{};
            controller.getParamStringByValue(info.id, controller.getParamNormalized(info.id), text);
            std::printf("  %10u  %-24s %s %s\n", info.id,
                        vst3::utf16_to_utf8(info.title, abi::kStringSize).c_str(),
                        vst3::utf16_to_utf8(text, abi::kStringSize).c_str(),
                        vst3::utf16_to_utf8(info.units, abi::kStringSize).c_str());
        }
    }
    // The first number is the controller's own total, which includes any parameters whose info
    // could not be read.
    std::printf("params   %d (%d shown to the user)\n", count, visible);
}

// Plays a C major chord, moves the mod wheel (CC 1) through the MIDI mapping and
// sets the first automatable parameter halfway; returns the output's peak.
float play(PluginInstance& instance, const Options& options) {
    // mapped is false when the component has no IMidiMapping or no assignment for bus 0, channel
    // 0, controller 1.
    auto mapping = vst3::RefPtr<abi::IMidiMapping>::query(instance.component());
    abi::ParamID mod_wheel = 0;
    const bool mapped =
        mapping && mapping->getMidiControllerAssignment(0, 0, 1, &mod_wheel) == abi::kResultOk;
    abi::ParameterInfo first{};
    // The result is not checked; if it fails, first stays zeroed, lacks kCanAutomate, and no
    // parameter change is sent.
    instance.controller()->getParameterInfo(0, &first);

    abi::ProcessContext context{};
    context.state = abi::ProcessContext::kTempoValid;
    context.tempo = 120.0;
    context.sampleRate = options.rate;
    // Whole blocks only: 2 s × 48000 / 512 = 187.5 gives 187 blocks. A run shorter than one block
    // gives 0 blocks, so nothing is played and the peak is 0.
    const auto blocks = static_cast<long>(options.seconds * options.rate / options.block);
    float peak = 0.0f;
    for (long b = 0; b < blocks; ++b) {
        // Fresh event and change lists for every block, adopted so they are released at the end of
        // each iteration.
        auto events = vst3::RefPtr<host_side::EventList>::adopt(new host_side::EventList);
        auto changes =
            vst3::RefPtr<host_side::ParameterChanges>::adopt(new host_side::ParameterChanges);
        if (b == 0) {
            for (std::int16_t note : {60, 64, 67}) {
                events->note_on(0, 0, note, 0.8f);
            }
        }
        // In the middle block (93 of 187 by default), the mod wheel jumps to 1.0 at the block's
        // middle sample, and the first parameter is set to 0.5 from sample 0.
        if (b == blocks / 2) {
            if (mapped) {
                changes->add(mod_wheel, options.block / 2, 1.0);
            }
            if ((first.flags & abi::ParameterInfo::kCanAutomate) != 0) {
                changes->add(first.id, 0, 0.5);
            }
        }
        // The note-offs fall on the last sample of the last block so the chord sounds for the
        // whole run. With a single block, the note-ons and note-offs share it.
        if (b == blocks - 1) {
            for (std::int16_t note : {60, 64, 67}) {
                events->note_off(options.block - 1, 0, note);
            }
        }
        if (instance.process(options.block, events.get(), changes.get(), &context) !=
            abi::kResultOk) {
            throw std::runtime_error("process failed");
        }
        // The peak is taken over every channel, and any NaN or infinity ends the run with an
        // exception.
        for (std::size_t c = 0; c < instance.channel_count(); ++c) {
            for (const float sample : instance.output(c)) {
                if (!std::isfinite(sample)) {
                    throw std::runtime_error("the output is not finite");
                }
                peak = std::max(peak, std::fabs(sample));
            }
        }
        // Advancing the project time by one block each time makes the context read as continuous
        // playback.
        context.projectTimeSamples += options.block;
    }
    return peak;
}

// Saves the state, loads it back, saves again and compares the two byte streams. It returns false
// if the first save or the load fails. The second save's result is not checked; only the byte
// comparison decides.
bool round_trip_state(PluginInstance& instance) {
    auto first = vst3::RefPtr<host_side::MemoryStream>::adopt(new host_side::MemoryStream);
    if (instance.component()->getState(first.get()) != abi::kResultOk) {
        return false;
    }
    // Writing left the stream at its end; without the rewind, setState would start reading there.
    first->seek(0, abi::IBStream::kIBSeekSet, nullptr);
    if (instance.component()->setState(first.get()) != abi::kResultOk) {
        return false;
    }
    auto second = vst3::RefPtr<host_side::MemoryStream>::adopt(new host_side::MemoryStream);
    instance.component()->getState(second.get());
    std::printf("state    %zu bytes, %s after restore\n", first->bytes().size(),
                first->bytes() == second->bytes() ? "identical" : "DIFFERENT");
    return first->bytes() == second->bytes();
}

} // namespace

// Exit codes: 2 for bad arguments, 1 for any failed step or exception, 0 only when state survived
// the round trip and no references were left.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: vst3_host <bundle.vst3> [--seconds S] [--rate HZ] [--block N]\n");
        return 2;
    }
    try {
        // module is declared before instance, so it is destroyed after it.
        const Vst3Module module(options.bundle);
        print_class(module);
        PluginInstance instance(module);
        print_parameters(*instance.controller());
        if (!instance.start(options.rate, options.block)) {
            throw std::runtime_error("the instance did not start processing");
        }
        const float peak = play(instance, options);
        std::printf("played   %.2f s at %.0f Hz, peak %.4f, latency %u samples\n", options.seconds,
                    options.rate, static_cast<double>(peak),
                    instance.processor()->getLatencySamples());
        instance.stop();
        const bool state_ok = round_trip_state(instance);
        // close returns the references still held on the instance. Any nonzero count makes the
        // exit 1 even when the state matched.
        const std::uint32_t left = instance.close();
        std::printf("closed   %s\n", left == 0 ? "instance gone" : "REFERENCES LEFT");
        return state_ok && left == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vst3_host: %s\n", error.what());
        return 1;
    }
}
