/*
 * Parses a text score into ScoreEvent values, one event per non-blank line. parse_score strips
 * comments, skips lines that are left blank and hands each remaining line to parse_line word by
 * word. It wraps any parse error with the line's number.
 */
#include "tools/clap_host/score.hpp"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace tools::clap_host {

namespace {

// Reads a finite, non-negative time and a kind word, then the kind's arguments in fixed order;
// words left after the arguments are ignored.
ScoreEvent parse_line(std::istringstream& words) {
    ScoreEvent event;
    std::string kind;
    if (!(words >> event.time_s >> kind) || !std::isfinite(event.time_s) || event.time_s < 0.0) {
        throw std::runtime_error("expected a time in seconds and a kind");
    }
    // Takes a trailing channel only if the next word reads as an integer, else the fallback: -1
    // for notes, 0 for MIDI messages.
    const auto optional_channel = [&](int fallback) {
        int channel = fallback;
        if (words >> channel) {
            return channel;
        }
        return fallback;
    };
    if (kind == "on") {
        event.kind = ScoreEvent::Kind::NoteOn;
        if (!(words >> event.key >> event.value)) {
            throw std::runtime_error("on: expected a key and a velocity");
        }
        event.channel = optional_channel(-1);
    } else if (kind == "off" || kind == "choke") {
        event.kind = kind == "off" ? ScoreEvent::Kind::NoteOff : ScoreEvent::Kind::Choke;
        if (!(words >> event.key)) {
            throw std::runtime_error(kind + ": expected a key");
        }
        event.channel = optional_channel(-1);
    } else if (kind == "cc") {
        event.kind = ScoreEvent::Kind::ControlChange;
        if (!(words >> event.controller >> event.value)) {
            throw std::runtime_error("cc: expected a controller and a value");
        }
        event.channel = optional_channel(0);
    } else if (kind == "bend" || kind == "pressure") {
        event.kind =
            kind == "bend" ? ScoreEvent::Kind::PitchBend : ScoreEvent::Kind::ChannelPressure;
        if (!(words >> event.value)) {
            throw std::runtime_error(kind + ": expected a value");
        }
        event.channel = optional_channel(0);
    } else if (kind == "param") {
        // Parameter events read no channel, so channel keeps its default.
        event.kind = ScoreEvent::Kind::Param;
        if (!(words >> event.param_id >> event.value)) {
            throw std::runtime_error("param: expected an id and a value");
        }
    } else {
        throw std::runtime_error("unknown kind \"" + kind + "\"");
    }
    return event;
}

} // namespace

std::vector<ScoreEvent> parse_score(std::istream& text) {
    std::vector<ScoreEvent> events;
    std::string line;
    // number counts every line read, comments and blanks included, so errors name the line as it
    // stands in the text.
    for (int number = 1; std::getline(text, line); ++number) {
        if (const std::size_t comment = line.find('#'); comment != std::string::npos) {
            line.erase(comment);
        }
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::istringstream words(line);
        try {
            events.push_back(parse_line(words));
        } catch (const std::runtime_error& error) {
            throw std::runtime_error("score line " + std::to_string(number) + ": " + error.what());
        }
    }
    return events;
}

} // namespace tools::clap_host
