/*
 * Tests the text preset format end to end. It checks the exact Init document and a table of
 * accepted and rejected texts with their first-problem messages. It also covers round trips of
 * every factory sound, copy and paste against live parameters, stable text for random sounds, and
 * clipboard failures passing through. Helpers build variants of the Init text by replacing or
 * removing single lines, and records are compared through their written text.
 */
#include "platform/gui_toolkit/testing/fake_clipboard.hpp"
#include "tavlin/editor/apply_param_changes.hpp"
#include "tavlin/presets/factory_bank.hpp"
#include "tavlin/presets/preset_changes.hpp"
#include "tavlin/presets/preset_clipboard.hpp"
#include "tavlin/presets/preset_text.hpp"
#include "tavlin/testing/editor_context.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tavlin::presets {
namespace {

using kelvar_dsp::presets::PresetRecord;

// The Init sound as text, line by line from the tables of the format.
const std::string kInitText = "tavlin-preset v1\n"
                              "upper1 = 8\n"
                              "upper2 = 8\n"
                              "upper3 = 8\n"
                              "upper4 = 0\n"
                              "upper5 = 0\n"
                              "upper6 = 0\n"
                              "upper7 = 0\n"
                              "upper8 = 0\n"
                              "upper9 = 0\n"
                              "lower1 = 8\n"
                              "lower2 = 3\n"
                              "lower3 = 8\n"
                              "lower4 = 0\n"
                              "lower5 = 0\n"
                              "lower6 = 0\n"
                              "lower7 = 0\n"
                              "lower8 = 0\n"
                              "lower9 = 0\n"
                              "pedal1 = 8\n"
                              "pedal2 = 0\n"
                              "perc_on = false\n"
                              "perc_third = true\n"
                              "perc_soft = false\n"
                              "perc_fast = true\n"
                              "click = 0.5\n"
                              "vintage = true\n"
                              "key_comp = true\n"
                              "gain_db = 0\n"
                              "dist_drive = 1\n"
                              "dist_tone = 0.5\n"
                              "dist_mix = 0\n"
                              "dist_shape = Soft\n"
                              "dist_bias = 0\n"
                              "dist_low_cut = 20\n"
                              "dist_presence = 0\n"
                              "dist_xover = 150\n"
                              "dist_keep = 0\n"
                              "chorus_rate = 0.6\n"
                              "chorus_depth = 4\n"
                              "chorus_delay = 12\n"
                              "chorus_mix = 0\n"
                              "chorus_voices = 2\n"
                              "chorus_spread = 1\n"
                              "chorus_shape = Sine\n"
                              "chorus_phase = 90\n"
                              "chorus_tone = 20000\n"
                              "chorus_drift = 0\n"
                              "delay_time = 0.3\n"
                              "delay_feedback = 0.35\n"
                              "delay_mix = 0\n"
                              "delay_type = Digital\n"
                              "delay_low_cut = 20\n"
                              "delay_high_cut = 20000\n"
                              "reverb_size = 0.6\n"
                              "reverb_damp = 0.5\n"
                              "reverb_width = 0.8\n"
                              "reverb_mix = 0.1\n"
                              "reverb_type = Room\n"
                              "flanger_rate = 0.25\n"
                              "flanger_depth = 2\n"
                              "flanger_delay = 3\n"
                              "flanger_feedback = 0.5\n"
                              "flanger_mix = 0\n"
                              "flanger_shape = Sine\n"
                              "flanger_phase = 180\n"
                              "flanger_damp = 20000\n"
                              "fxfilter_mode = Lowpass\n"
                              "fxfilter_cutoff = 2000\n"
                              "fxfilter_res = 0.2\n"
                              "fxfilter_mix = 0\n"
                              "eq_low_cut = 20\n"
                              "eq_low_freq = 120\n"
                              "eq_low_gain = 0\n"
                              "eq_mid_freq = 1000\n"
                              "eq_mid_gain = 0\n"
                              "eq_mid_q = 1\n"
                              "eq_high_freq = 6000\n"
                              "eq_high_gain = 0\n"
                              "eq_high_cut = 20000\n"
                              "eq_mix = 0\n"
                              "rotary_speed = Slow\n"
                              "rotary_brake = false\n"
                              "rotary_distance = 0.6\n"
                              "rotary_spread = 120\n"
                              "rotary_balance = 0\n"
                              "rotary_mix = 1\n";

// getline drops each '\n' but keeps a '\r'. A final line without a line feed still becomes a line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// end follows every line, the last included, so joined(lines_of(t)) gives back t for a t that ends
// in a line feed.
std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    for (const std::string& line : lines) {
        text += line + end;
    }
    return text;
}

bool line_has_key(const std::string& line, const std::string& key) {
    // The key only matches at the start of a line and in the exact "key = " form. So "upper1"
    // matches neither "upper10 = ..." nor "Upper1 = ...".
    return line.rfind(key + " = ", 0) == 0;
}

// Init's text with one key's line replaced by `line` (empty: the line removed).
std::string init_with_line(const std::string& key, const std::string& line) {
    std::vector<std::string> lines;
    for (const std::string& l : lines_of(kInitText)) {
        // Every line holding the key is replaced. The replacement is inserted whole, so it may
        // span several lines, as in the colon case.
        if (!line_has_key(l, key)) {
            lines.push_back(l);
        } else if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return joined(lines);
}

std::string init_with(const std::string& key, const std::string& value) {
    return init_with_line(key, key + " = " + value);
}

std::string init_without(const std::string& key) {
    return init_with_line(key, "");
}

// Records compared through their text, which tells NaN from NaN too.
void expect_same_sound(const PresetRecord& read, const PresetRecord& expected) {
    // Used wherever a case's edit is applied, including the NaN gain, where comparing records with
    // == would fail.
    EXPECT_EQ(write_preset_text(read), write_preset_text(expected));
}

TEST(PresetText, CopyOfTheDefaultSoundIsTheInitText) {
    // Default parameters must copy as exactly the Init text, and factory record 0 must write the
    // same text. This ties the defaults to the first factory sound.
    params::OrganParams params;
    platform::gui::FakeClipboard clipboard;
    ASSERT_TRUE(copy_preset_to_clipboard(params, clipboard).ok());
    EXPECT_EQ(clipboard.text, kInitText);
    // 87 lines: the header, 28 organ keys and 58 effect keys.
    EXPECT_EQ(lines_of(clipboard.text).size(), 87u);
    EXPECT_EQ(write_preset_text(FactoryPreset::record(0)), kInitText);
}

TEST(PresetText, ReadingAcceptsLenientTextsAndNamesTheFirstProblemOfOthers) {
    // 44 of the 58 effect keys may be left out. The 14 others are required: dist_drive, dist_tone,
    // dist_mix, chorus rate, depth, delay and mix, delay time, feedback and mix, and reverb size,
    // damp, width and mix.
    const std::vector<std::string> optional_effect_keys{
        "dist_shape",      "dist_bias",     "dist_low_cut",   "dist_presence", "dist_xover",
        "dist_keep",       "chorus_voices", "chorus_spread",  "chorus_shape",  "chorus_phase",
        "chorus_tone",     "chorus_drift",  "delay_type",     "delay_low_cut", "delay_high_cut",
        "reverb_type",     "flanger_rate",  "flanger_depth",  "flanger_delay", "flanger_feedback",
        "flanger_mix",     "flanger_shape", "flanger_phase",  "flanger_damp",  "fxfilter_mode",
        "fxfilter_cutoff", "fxfilter_res",  "fxfilter_mix",   "eq_low_cut",    "eq_low_freq",
        "eq_low_gain",     "eq_mid_freq",   "eq_mid_gain",    "eq_mid_q",      "eq_high_freq",
        "eq_high_gain",    "eq_high_cut",   "eq_mix",         "rotary_speed",  "rotary_brake",
        "rotary_distance", "rotary_spread", "rotary_balance", "rotary_mix"};
    ASSERT_EQ(optional_effect_keys.size(), 44u);
    // Each optional key's line is removed in turn. This leaves the header, the 28 organ keys and
    // the 14 required effect keys.
    std::string only_required = kInitText;
    for (const std::string& key : optional_effect_keys) {
        only_required = joined([&] {
            std::vector<std::string> kept;
            for (const std::string& l : lines_of(only_required)) {
                if (!line_has_key(l, key)) {
                    kept.push_back(l);
                }
            }
            return kept;
        }());
    }
    std::vector<std::string> reversed = lines_of(kInitText);
    // Everything after the header is reversed, because the header must stay the first line.
    std::reverse(reversed.begin() + 1, reversed.end());
    std::string without_last_line_feed = kInitText;
    // Only the final line feed is dropped.
    without_last_line_feed.pop_back();
    // Covers a trailing comment, blank and whitespace-only lines, a commented-out key, an unknown
    // key, a line without a key, a key in other letter case, and a key repeated twice after its
    // original line.
    const std::string with_notes =
        init_with("click", "0.25 # a comment") + "\n   \n# click = 0.9\n\t\n" +
        "mystery_key = 1\n= lone value\nUpper1 = 2\nupper1 = 3\nupper1 = 5\n";
    const std::string colon_line = init_with_line("click", "# soft click\n\nclick: 0.5");

    struct Case {
        // what labels the case in failures. error is the exact first-problem message, and edit
        // turns the Init record into the expected one.
        const char* what;
        std::string text;
        std::string error; // empty: the text reads
        std::function<void(PresetRecord&)> edit = [](PresetRecord&) {};
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"as written", kInitText, ""},
        {"carriage returns", joined(lines_of(kInitText), "\r\n"), ""},
        {"no line feed after the last line", without_last_line_feed, ""},
        {"keys in any order", joined(reversed), ""},
        {"header between blanks", " \ttavlin-preset v1 \u3000\n" + kInitText.substr(17), ""},
        {"comments, blank lines, unknown and repeated keys", with_notes, "",
         [](PresetRecord& r) {
             // Only the uncommented click line counts; "# click = 0.9" is a comment.
             r.click = 0.25f;
             // Of the three upper1 lines (8, 3, 5), the last one is kept. "Upper1 = 2" is a
             // different key and is ignored.
             r.upper[0] = 5;
         }},
        {"a comment cuts a value", init_with("click", "0#5"), "",
         [](PresetRecord& r) { r.click = 0.0f; }},
        {"no blanks around the equals sign", init_with_line("click", "click=0.75"), "",
         [](PresetRecord& r) { r.click = 0.75f; }},
        {"signs and leading zeros", init_with("upper1", "+3") + "lower1 = 007\n", "",
         [](PresetRecord& r) {
             // "+3" reads as 3. "007", appended after lower1's own line, reads as 7 and overrides
             // it.
             r.upper[0] = 3;
             r.lower[0] = 7;
         }},
        {"float without leading digit", init_with("click", ".5"), ""},
        {"float without fraction digits", init_with("click", "5."), "",
         [](PresetRecord& r) { r.click = 5.0f; }},
        {"float with exponent", init_with("click", "1e-3"), "",
         [](PresetRecord& r) { r.click = 0.001f; }},
        {"infinity in capitals", init_with("click", "INF"), "",
         [&](PresetRecord& r) { r.click = kInf; }},
        {"nan gain", init_with("gain_db", "NaN"), "",
         [](PresetRecord& r) { r.gain_db = std::numeric_limits<float>::quiet_NaN(); }},
        {"floats out of the parameter ranges", init_with("eq_mid_q", "100") + "delay_mix = -1\n",
         "",
         [](PresetRecord& r) {
             // Floats are not clamped to the parameters' ranges. chorus_voices, in contrast, is
             // brought into 1..4: 7 reads as 4 and -3 as 1.
             r.effects.eq.mid_q = 100.0f;
             r.effects.delay.mix = -1.0f;
         }},
        {"too many chorus voices", init_with("chorus_voices", "7"), "",
         [](PresetRecord& r) { r.effects.chorus.voices = 4; }},
        {"no chorus voices", init_with("chorus_voices", "-3"), "",
         [](PresetRecord& r) { r.effects.chorus.voices = 1; }},
        {"only the required effect keys", only_required, "",
         [](PresetRecord& r) { r.effects.rotary.mix = 0.0f; }},
        {"without flanger_mix", init_without("flanger_mix"), ""},
        {"names",
         init_with("delay_type", "PingPong") + "reverb_type = Plate\nrotary_brake = true\n", "",
         [](PresetRecord& r) {
             // The reader takes "PingPong", not the parameter's "Ping-Pong", and "Plate" is stored
             // as reverb algorithm 2.
             r.effects.delay.type = kelvar_dsp::effects::DelayType::PingPong;
             r.effects.reverb.algorithm = 2;
             r.effects.rotary.brake = true;
         }},

        {"empty text", "", "the clipboard is empty"},
        {"blank first line", "  \t\n" + kInitText, "the clipboard is empty"},
        {"only a line feed", "\n", "the clipboard is empty"},
        {"header in other letter case", "Tavlin-Preset v1\n" + kInitText.substr(17),
         "the clipboard doesn't hold a Tavlin sound"},
        {"comment after the header", "tavlin-preset v1 # mine\n" + kInitText.substr(17),
         "the clipboard doesn't hold a Tavlin sound"},
        {"byte-order mark", "\uFEFF" + kInitText, "the clipboard doesn't hold a Tavlin sound"},
        {"carriage returns alone", joined(lines_of(kInitText), "\r"),
         "the clipboard doesn't hold a Tavlin sound"},
        {"some other text", "hello\n", "the clipboard doesn't hold a Tavlin sound"},
        {"colon for equals sign", colon_line, "line 28: expected `key = value`"},
        {"key in capitals only", init_with_line("upper1", "Upper1 = 8"), "missing key: upper1"},
        {"drawbar above 8", init_with("upper1", "9"), "upper1: 9 is outside 0 to 8"},
        {"drawbar below 0", init_with("pedal2", "-1"), "pedal2: -1 is outside 0 to 8"},
        {"drawbar as float", init_with("upper1", "8.0"), "upper1: invalid digit found in string"},
        {"empty drawbar", init_with("upper1", ""),
         "upper1: cannot parse integer from empty string"},
        {"huge drawbar", init_with("upper1", "3000000000"),
         "upper1: number too large to fit in target type"},
        {"hugely negative drawbar", init_with("lower9", "-3000000000"),
         "lower9: number too small to fit in target type"},
        {"first bad key decides", init_with("pedal1", "x") + "upper3 = 9\n",
         "upper3: 9 is outside 0 to 8"},
        {"boolean in capitals", init_with("perc_on", "True"),
         "perc_on: expected true/false, got True"},
        {"decimal comma", init_with("click", "1,5"), "click: invalid float literal"},
        {"empty float", init_with("click", ""), "click: cannot parse float from empty string"},
        {"missing organ key before a bad effect key", init_without("key_comp") + "dist_drive = x\n",
         "missing key: key_comp"},
        {"bad effect key before a missing gain", init_without("gain_db") + "dist_drive = x\n",
         "dist_drive: invalid float literal"},
        {"missing gain", init_without("gain_db"), "missing key: gain_db"},
        {"missing required effect key", init_without("reverb_mix"), "missing key: reverb_mix"},
        {"delay type as the parameter shows it", init_with("delay_type", "Ping-Pong"),
         "unknown delay_type: Ping-Pong"},
        {"speed in lower case", init_with("rotary_speed", "slow"), "unknown rotary_speed: slow"},
        {"switch as a number", init_with("rotary_brake", "1"),
         "rotary_brake: expected true/false, got 1"},
        {"empty optional key", init_with("dist_bias", ""),
         "dist_bias: cannot parse float from empty string"},
        {"bad voice count", init_with("chorus_voices", "2.5"),
         "chorus_voices: invalid digit found in string"},
    };
    // A rejected text is only checked for its exact first message. An accepted text is compared
    // with Init after the case's edit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = read_preset_text(c.text);
        if (!c.error.empty()) {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error(), c.error);
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.error();
        // Factory record 0 is the Init sound, as the first test shows.
        PresetRecord expected = FactoryPreset::record(0);
        c.edit(expected);
        expect_same_sound(read.value(), expected);
    }
}

TEST(PresetText, EveryFactorySoundRoundTripsThroughText) {
    for (std::uint8_t i = 0; i < FactoryPreset::count; ++i) {
        SCOPED_TRACE(FactoryPreset::name(i));
        const PresetRecord record = FactoryPreset::record(i);
        // Each factory sound must also write 87 lines, so no record drops or adds a key.
        const std::string text = write_preset_text(record);
        EXPECT_EQ(lines_of(text).size(), 87u);
        const auto read = read_preset_text(text);
        ASSERT_TRUE(read.ok()) << read.error();
        // Exact record equality, so every float must survive writing and reading bit for bit.
        EXPECT_EQ(read.value(), record);
    }
}

// A loaded sound copied and pasted back is what the copy saw, and applying it
// changes nothing; a loaded factory sound copies as its own record.
TEST(PresetText, CopyThenPasteGivesBackTheLiveSound) {
    params::OrganParams params;
    testing::RecordingEditorContext context;
    platform::gui::FakeClipboard clipboard;
    for (std::uint8_t i = 0; i < FactoryPreset::count; ++i) {
        SCOPED_TRACE(FactoryPreset::name(i));
        // Loads factory sound i into params through the same change list the editor applies.
        editor::apply_param_changes(context,
                                    preset_param_changes(FactoryPreset::record(i), params, i));
        // The live record is taken before the copy. The paste must equal it, gain included, as
        // preset_gain_db names it.
        const PresetRecord live = current_preset_record(params);
        ASSERT_TRUE(copy_preset_to_clipboard(params, clipboard).ok());
        // A loaded factory sound must copy as the text of its own record, not as longer decimals
        // drawn from the parameters.
        EXPECT_EQ(clipboard.text, write_preset_text(FactoryPreset::record(i)));
        const auto pasted = paste_preset_from_clipboard(clipboard);
        ASSERT_TRUE(pasted.ok()) << pasted.error();
        EXPECT_EQ(pasted.value(), live);

        // Every parameter's normalized value is recorded before the pasted record is applied.
        std::vector<double> before;
        for (const auto& entry : params.entries()) {
            before.push_back(entry.handle.normalized_value());
        }
        // kNotFromBank marks the pasted record as coming from no bank slot.
        editor::apply_param_changes(context,
                                    preset_param_changes(pasted.value(), params, kNotFromBank));
        std::size_t k = 0;
        for (const auto& entry : params.entries()) {
            // Exact equality: applying a sound that was just copied must move no parameter at all.
            EXPECT_EQ(entry.handle.normalized_value(), before[k++]) << entry.id;
        }
    }
}

// Whatever the sound, the text a copy writes pastes back to a sound that copies as the
// same text: the Init text, and sounds of random settings.
TEST(PresetText, PastingACopiedTextAndCopyingAgainGivesTheSameText) {
    params::OrganParams params;
    testing::RecordingEditorContext context;
    platform::gui::FakeClipboard clipboard;
    // Pastes the text, applies it as a sound from outside the bank, copies again and returns the
    // new clipboard text.
    const auto paste_and_copy = [&](const std::string& text) {
        clipboard.text = text;
        const auto pasted = paste_preset_from_clipboard(clipboard);
        EXPECT_TRUE(pasted.ok()) << pasted.error();
        editor::apply_param_changes(context,
                                    preset_param_changes(pasted.value(), params, kNotFromBank));
        EXPECT_TRUE(copy_preset_to_clipboard(params, clipboard).ok());
        return clipboard.text;
    };
    // The Init text must survive one paste and copy unchanged.
    EXPECT_EQ(paste_and_copy(kInitText), kInitText);

    // A fixed seed makes the 200 random sounds the same on every run.
    std::mt19937 random(55);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int sound = 0; sound < 200; ++sound) {
        for (const auto& entry : params.entries()) {
            // Random normalized values put drawbars, choices, gains and effect floats away from
            // any factory value.
            entry.handle.parameter->set_normalized_value(unit(random));
        }
        ASSERT_TRUE(copy_preset_to_clipboard(params, clipboard).ok());
        const std::string copied = clipboard.text;
        // The first copy must equal the copy made after pasting it. That shows each written value
        // reads back as the value that writes it again.
        ASSERT_EQ(paste_and_copy(copied), copied) << sound;
    }
}

TEST(PresetClipboard, FailuresOfTheClipboardPassThrough) {
    params::OrganParams params;
    platform::gui::FakeClipboard clipboard;
    // A failing fake clipboard reports "unavailable". The message's transfer word follows the
    // operation tried.
    clipboard.failing = true;
    EXPECT_EQ(copy_preset_to_clipboard(params, clipboard).error(),
              "clipboard write failed: unavailable");
    EXPECT_EQ(paste_preset_from_clipboard(clipboard).error(), "clipboard read failed: unavailable");
    // Once unreachable, both copy and paste report "open" instead of their transfer.
    clipboard.unreachable = true;
    EXPECT_EQ(copy_preset_to_clipboard(params, clipboard).error(),
              "clipboard open failed: unavailable");
    EXPECT_EQ(paste_preset_from_clipboard(clipboard).error(), "clipboard open failed: unavailable");
    // A missing clipboard is reported as unreachable, with the system text "no clipboard".
    platform::gui::NoClipboard none;
    EXPECT_EQ(read_clipboard_text(none).error(), "clipboard open failed: no clipboard");

    // With failing cleared, reads succeed, so an empty clipboard reaches the text reader and gets
    // its message.
    clipboard.failing = false;
    clipboard.text = "";
    EXPECT_EQ(paste_preset_from_clipboard(clipboard).error(), "the clipboard is empty");
    clipboard.text = kInitText;
    EXPECT_TRUE(paste_preset_from_clipboard(clipboard).ok());
}

} // namespace
} // namespace tavlin::presets
