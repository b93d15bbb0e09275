#pragma once

// A score for the test host: timed notes, controllers and parameter values,
// one per line as "<seconds> <kind> <arguments>"; "#" starts a comment.
//
//   0.0  on 60 0.8 [channel]     note on, key, velocity 0..1
//   1.0  off 60 [channel]        note off
//   1.0  choke 60 [channel]      note choke
//   0.5  cc 64 1.0 [channel]     MIDI control change, value 0..1
//   0.5  bend 0.75 [channel]     MIDI pitch bend, 0..1 with 0.5 at rest
//   0.5  pressure 0.3 [channel]  MIDI channel pressure, 0..1
//   0.2  param fx_dist_on 1      parameter value (host scale) by text id
//
// Notes without a channel go out with channel -1 (none); MIDI messages
// default to channel 0.

#include <istream>
#include <string>
#include <vector>

namespace tools::clap_host {

struct ScoreEvent {
    enum class Kind { NoteOn, NoteOff, Choke, ControlChange, PitchBend, ChannelPressure, Param };

    double time_s = 0.0;
    Kind kind = Kind::NoteOn;
    int key = -1;
    int channel = -1;
    int controller = 0;
    double value = 0.0;
    std::string param_id;
};

// Throws std::runtime_error naming the line of the first mistake.
std::vector<ScoreEvent> parse_score(std::istream& text);

} // namespace tools::clap_host
