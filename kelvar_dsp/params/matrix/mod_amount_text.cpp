/*
 * Turns a modulation slot's amount into editor text, chosen by the unit code. Semitones switch to
 * cents below one semitone, octaves scale by 4, and the switch threshold shows the percentage at
 * which modulation reaches 0.5. Plain and unknown codes print the signed amount with two decimals.
 * Signed and unsigned fixed-point helpers do the formatting through snprintf.
 */
#include "kelvar_dsp/params/matrix/mod_amount_text.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace kelvar_dsp::params::matrix {

namespace {

// The value with `decimals` places (an exact half to the even neighbour) and an explicit
// sign, "+" for zero of either sign too.
std::string signed_fixed(float value, int decimals) {
    // -0.0 compares equal to 0.0, and assigning +0.0 makes "%+" print "+0" instead of "-0".
    if (value == 0.0f) {
        value = 0.0f;
    }
    std::array<char, 64> buffer{};
    const int length =
        std::snprintf(buffer.data(), buffer.size(), "%+.*f", decimals, static_cast<double>(value));
    return length < 0 ? std::string() : std::string(buffer.data());
}

std::string unsigned_fixed(float value, int decimals) {
    std::array<char, 64> buffer{};
    const int length =
        std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, static_cast<double>(value));
    return length < 0 ? std::string() : std::string(buffer.data());
}

} // namespace

std::string mod_amount_text(std::uint8_t unit, float amount) {
    switch (static_cast<ModAmountUnit>(unit)) {
    case ModAmountUnit::Semitones: {
        const float semitones = 12.0f * amount;
        // An amount of 0.025 is 0.3 semitones and shows "+30 ct". An amount of 1 is 12 semitones
        // and shows "+12.0 st".
        if (std::fabs(semitones) < 1.0f) {
            return signed_fixed(100.0f * semitones, 0) + " ct";
        }
        return signed_fixed(semitones, 1) + " st";
    }
    case ModAmountUnit::Octaves:
        // An amount of 1 spans four octaves and shows "+4.0 oct".
        return signed_fixed(4.0f * amount, 1) + " oct";
    case ModAmountUnit::SwitchThreshold:
        // The switch flips when amount times depth reaches 0.5, which happens within full depth
        // only for amounts of at least 0.5. An amount of 1 shows "at 50%" and 0.5 shows "at 100%".
        // Zero or a negative amount never reaches it and shows "never".
        if (amount > 0.0f && 0.5f / amount <= 1.0f) {
            return "at " + unsigned_fixed(100.0f * (0.5f / amount), 0) + "%";
        }
        return "never";
    case ModAmountUnit::Plain:
        break;
    }
    // Plain and any unknown unit code arrive here: 0.5 shows "+0.50".
    return signed_fixed(amount, 2);
}

} // namespace kelvar_dsp::params::matrix
