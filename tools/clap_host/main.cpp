// tavlin-clap-host: a small command-line CLAP host for trying the built plug-in.
//
//   tavlin-clap-host PLUGIN info
//       the descriptor, the ports and every parameter with its value text
//   tavlin-clap-host PLUGIN render SCORE OUT.wav [--rate HZ] [--block N] [--seconds S]
//                                                [--state FILE] [--set ID=VALUE]...
//       renders a score ("-" reads standard input) to a stereo float WAV file and
//       reports the realtime factor
//   tavlin-clap-host PLUGIN save FILE [--set ID=VALUE]...
//       writes the instance's state after setting the given parameters
//   tavlin-clap-host PLUGIN load FILE
//       restores a state and lists the parameters that differ from their defaults

#include "tools/clap_host/event_lists.hpp"
#include "tools/clap_host/plugin_library.hpp"
#include "tools/clap_host/renderer.hpp"
#include "tools/clap_host/score.hpp"
#include "tools/clap_host/test_host.hpp"
#include "tools/clap_host/wav_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tools::clap_host;

// The flags from the command line, plus every word that is not a flag, in order.
struct Options {
    RenderSettings render;
    std::string state_file;
    std::vector<std::pair<std::string, double>> sets;
    std::vector<std::string> positional;
};

// Walks the words after the command; a flag takes the next word as its value, and anything else
// becomes positional, so flags may come before, between or after positionals. For example, "--set
// gain=0.5" adds ("gain", 0.5). A non-numeric value makes std::stod or std::stoul throw, which
// main reports with exit code 1.
Options parse_options(int argc, char** argv, int first) {
    Options options;
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        // Advancing i here keeps the flag's value from being read again as a positional.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::runtime_error(word + " needs a value");
            }
            return argv[++i];
        };
        if (word == "--rate") {
            options.render.sample_rate = std::stod(value());
        } else if (word == "--block") {
            options.render.block_frames = static_cast<std::uint32_t>(std::stoul(value()));
        } else if (word == "--seconds") {
            options.render.duration_s = std::stod(value());
        } else if (word == "--state") {
            options.state_file = value();
        } else if (word == "--set") {
            const std::string assignment = value();
            // Splits at the first '=', so the id itself can hold none.
            const std::size_t equals = assignment.find('=');
            if (equals == std::string::npos) {
                throw std::runtime_error("--set takes ID=VALUE");
            }
            options.sets.emplace_back(assignment.substr(0, equals),
                                      std::stod(assignment.substr(equals + 1)));
        } else {
            options.positional.push_back(word);
        }
    }
    return options;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    // Reads the whole file as raw bytes; an empty file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parameter settings go in as the values of a flush, as a host's edits would.
void apply_sets(HostedPlugin& plugin, const Options& options) {
    // Without --set, no flush is sent at all.
    if (options.sets.empty()) {
        return;
    }
    InputEventList input;
    for (const auto& [id, value] : options.sets) {
        // All values carry time 0, so they apply at the start of the flush together.
        input.add(param_value_event(0, parameter_number(id), value));
    }
    OutputEventList output;
    // A plug-in without the params extension leaves the settings unapplied without an error.
    if (const abi::PluginParams* params = plugin.params()) {
        params->flush(plugin.raw(), input.list(), output.list());
    }
}

void print_parameters(const HostedPlugin& plugin, bool only_changed) {
    for (const ParamDescription& p : plugin.describe_parameters()) {
        // A parameter with no readable value falls back to its default, so it counts as unchanged
        // and is skipped when only changed ones are listed.
        const double value = plugin.param_value(p.id).value_or(p.default_value);
        if (only_changed && value == p.default_value) {
            continue;
        }
        std::printf("%3u %10u %-28s %-28s [%g..%g] default %g value %g = %s\n", p.index, p.id,
                    p.name.c_str(), p.module.c_str(), p.min_value, p.max_value, p.default_value,
                    value, plugin.param_text(p.id, value).c_str());
    }
}

// Lists each descriptor the factory reports, skipping indices that return null, then creates one
// instance for the parameter table; options are ignored.
int info(const PluginLibrary& library) {
    const abi::PluginFactory& factory = library.factory();
    for (std::uint32_t i = 0; i < factory.get_plugin_count(&factory); ++i) {
        const abi::PluginDescriptor* d = factory.get_plugin_descriptor(&factory, i);
        if (d == nullptr) {
            continue;
        }
        std::printf("plug-in %u: %s\n  name %s, vendor %s, version %s\n  %s\n  url %s\n", i, d->id,
                    d->name, d->vendor, d->version, d->description, d->url);
        std::printf("  features:");
        // Tolerates a null features array as well as the null that ends one.
        for (const char* const* f = d->features; f != nullptr && *f != nullptr; ++f) {
            std::printf(" %s", *f);
        }
        std::printf("\n");
    }
    TestHost host;
    HostedPlugin plugin(library, host);
    const auto parameters = plugin.describe_parameters();
    std::printf("%zu parameters, latency %u samples\n", parameters.size(),
                plugin.latency_samples());
    print_parameters(plugin, false);
    return 0;
}

int render(const PluginLibrary& library, const Options& options) {
    // Exactly two positionals: the score and the output path.
    if (options.positional.size() != 2) {
        throw std::runtime_error("render takes SCORE and OUT.wav");
    }
    std::vector<ScoreEvent> score;
    if (options.positional[0] == "-") {
        score = parse_score(std::cin);
    } else {
        std::istringstream text(read_file(options.positional[0]));
        score = parse_score(text);
    }
    TestHost host;
    HostedPlugin plugin(library, host);
    // The state is loaded before the --set values, so those override what the state holds.
    if (!options.state_file.empty() && !plugin.load_state(read_file(options.state_file))) {
        throw std::runtime_error("the plug-in refused the state in " + options.state_file);
    }
    apply_sets(plugin, options);
    const RenderResult result = render_score(plugin, host, score, options.render);
    // The WAV header takes a whole rate, so a fractional --rate such as 44100.5 is written as
    // 44100.
    write_wav(options.positional[1], result.left, result.right,
              static_cast<unsigned>(options.render.sample_rate));
    std::printf("rendered %zu frames at %g Hz in %.3f s: realtime factor %.1f; "
                "%u restarts, latency %u samples\n",
                result.left.size(), options.render.sample_rate, result.wall_seconds,
                result.realtime_factor(options.render.sample_rate), result.restarts,
                result.final_latency);
    return 0;
}

int save(const PluginLibrary& library, const Options& options) {
    if (options.positional.size() != 1) {
        throw std::runtime_error("save takes FILE");
    }
    TestHost host;
    HostedPlugin plugin(library, host);
    apply_sets(plugin, options);
    const std::optional<std::string> state = plugin.save_state();
    if (!state) {
        throw std::runtime_error("the plug-in did not save its state");
    }
    // The stream is a temporary, flushed and closed when the statement ends.
    std::ofstream(options.positional[0], std::ios::binary) << *state;
    std::printf("saved %zu bytes\n", state->size());
    return 0;
}

int load(const PluginLibrary& library, const Options& options) {
    if (options.positional.size() != 1) {
        throw std::runtime_error("load takes FILE");
    }
    TestHost host;
    HostedPlugin plugin(library, host);
    if (!plugin.load_state(read_file(options.positional[0]))) {
        throw std::runtime_error("the plug-in refused the state");
    }
    print_parameters(plugin, true);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The plug-in path and a command are both required; anything less prints usage and exits with
    // 2.
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s PLUGIN (info | render SCORE OUT.wav | save FILE | "
                     "load FILE) [options]\n",
                     argv[0]);
        return 2;
    }
    try {
        const PluginLibrary library(argv[1]);
        const std::string command = argv[2];
        // Options are parsed only after the library loads, so a bad library is reported before bad
        // options.
        const Options options = parse_options(argc, argv, 3);
        if (command == "info") {
            return info(library);
        }
        if (command == "render") {
            return render(library, options);
        }
        if (command == "save") {
            return save(library, options);
        }
        if (command == "load") {
            return load(library, options);
        }
        std::fprintf(stderr, "unknown command %s\n", command.c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
