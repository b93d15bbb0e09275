/*
 * Builds and drives a keyboard manual from its geometry. The constructor fixes each contact's
 * trim, switch position and single tap, then sorts all taps into a weight list in which every
 * (bus, wheel) cell owns one contiguous run. press_key and release_key arm contacts through
 * set_contact, which puts them on the active list. Each render calls step_contacts, which glides
 * the listed contacts and re-sums only the cells whose contact levels changed, and then weights
 * the wheel signals by the cells. The bank overload reuses batch sums while no contact moves, and
 * cells_serial_ tells it when the cells have changed.
 */
#include "kelvar_dsp/synthesis/tavlin/manual.hpp"

#include "kelvar_dsp/dsp/same_bits.hpp"
#include "kelvar_dsp/dsp/split_mix64.hpp"
#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// Golden-ratio multiplier that spreads contact numbers before mixing.
constexpr std::uint64_t kContactSpread = 0x9E3779B9ull;
// Generator state used when the seeded draw is zero, because an xorshift generator that starts at
// zero never leaves zero.
constexpr std::uint32_t kFallbackRngState = 0xDEADBEEF;

// Above this click amount contacts bounce.
constexpr float kBounceClickThreshold = 0.01f;
// Scales a [0, 1) draw so that its floor gives 0 to 3 bounces.
constexpr float kBounceCountScale = 3.999f;
// Bounce windows start within this many seconds after the switch point.
constexpr float kBounceStartSpread_s = 0.0011f;
constexpr float kMinBounceLength_s = 3e-5f;
// Each bounce lasts at least kMinBounceLength_s and up to this much longer, so a window ends
// before 0.0011 + 0.00003 + 0.00037 = 0.0015 s.
constexpr float kBounceLengthSpread_s = 0.00037f;
// Travel timing jitter of +-10 %.
constexpr float kTravelJitter = 0.1f;
// Glide time constant: 3 ms at click 0 down to 45 us at full click.
constexpr float kSlowestGlide_s = 0.003f;
// Subtracted once per unit of click: 0.003 - 0.002955 = 0.000045 s at click 1.
constexpr float kGlideClickSpan_s = 0.002955f;
// Floor of the glide time when the coefficient is computed, so that the division by the glide time
// never uses a value below 45 us.
constexpr float kShortestGlide_s = 4.5e-5f;
// A released key moves at this velocity, and opening takes half the travel.
constexpr float kReleaseVelocity = 0.5f;
constexpr float kOpeningScale = 0.5f;

// A 32-bit draw as a fraction in [0, 1).
float fraction(std::uint32_t r) {
    // Multiplies by 2^-32, so 0 maps to 0 and 0xFFFFFFFF to just under 1.
    return static_cast<float>(r) * 2.3283064e-10f;
}

// A 32-bit draw read as signed, scaled to about -1..1.
float signed_unit(std::uint32_t r) {
    // Reads the draw as a signed int32 and multiplies by 2^-31, giving a value from -1 up to just
    // under 1.
    return static_cast<float>(static_cast<std::int32_t>(r)) * 4.656612873e-10f;
}

// One valid tap during construction, kept with its contact number so that sorting puts all taps of
// a cell next to each other in contact order.
struct GatheredTap {
    std::uint8_t bus;
    std::uint8_t wheel;
    float weight;
    std::uint16_t contact;
};

} // namespace

template <class Geometry>
KeyboardManual<Geometry>::KeyboardManual(std::uint64_t seed) {
    for (int key = 0; key < kKeys; ++key) {
        for (int bus = 0; bus < kBuses; ++bus) {
            const int c = key * kContactsPerKey + bus;
            KeyContact& contact = contacts[c];
            contact.trim = Geometry::trim(key, bus);
            // Each contact gets its own draw because (c + 1) times the spread, XOR the seed,
            // differs per contact. The same seed therefore always gives the same positions.
            const std::uint64_t draw =
                dsp::split_mix64_next((static_cast<std::uint64_t>(c + 1) * kContactSpread) ^ seed);
            // Clamped to 1 so that a contact never switches later than the full key travel.
            contact.position = std::min(1.0f, static_cast<float>(dsp::split_mix64_unit(draw)));
            // Contact c = key x kContactsPerKey + bus feeds one wheel with weight 1. For example,
            // key 0 on the 16' bus (offset -12) folds up to wheel 13.
            const int wheel = contact_wheel(key, Geometry::kBusOffsets[bus], Geometry::kWheelBase);
            taps[c].taps[0] =
                ContactTap{1.0f, static_cast<std::uint8_t>(wheel), static_cast<std::uint8_t>(bus)};
            taps[c].count = 1;
        }
    }

    std::array<GatheredTap, kMaxTaps> gathered{};
    int count = 0;
    for (int c = 0; c < kContacts; ++c) {
        const int listed = std::min<int>(taps[c].count, kMaxTapsPerContact);
        for (int t = 0; t < listed; ++t) {
            const ContactTap& tap = taps[c].taps[t];
            // Taps naming a wheel or bus outside the cell grid, or carrying a non-finite weight,
            // are left out of the weight list and feed no cell.
            if (tap.wheel >= kWheelSlots || tap.bus >= kBuses || !std::isfinite(tap.weight)) {
                continue;
            }
            gathered[count++] = {tap.bus, tap.wheel, tap.weight, static_cast<std::uint16_t>(c)};
        }
    }
    // Sorting by bus, then wheel, makes the taps of each cell contiguous. The last key, contact,
    // fixes the order in which a cell's run is summed.
    std::sort(gathered.begin(), gathered.begin() + count,
              [](const GatheredTap& a, const GatheredTap& b) {
                  if (a.bus != b.bus) {
                      return a.bus < b.bus;
                  }
                  if (a.wheel != b.wheel) {
                      return a.wheel < b.wheel;
                  }
                  return a.contact < b.contact;
              });
    tap_count_ = count;
    for (int i = 0; i < count; ++i) {
        const GatheredTap& tap = gathered[i];
        tap_weights_[i] = TapWeight{tap.weight, tap.contact};
        // Because the list is sorted, the first tap met for a cell starts its run and every later
        // tap of that cell only extends it.
        CellRun& run = cell_runs_[tap.bus][tap.wheel];
        if (run.count == 0) {
            run.first = static_cast<std::uint32_t>(i);
        }
        ++run.count;
    }

    // Takes the upper 32 bits of a second mix of the seed as the Xorshift32 state.
    const auto upper_bits = static_cast<std::uint32_t>(dsp::split_mix64_next(seed) >> 32);
    rng.state = upper_bits != 0 ? upper_bits : kFallbackRngState;
}

template <class Geometry>
void KeyboardManual<Geometry>::set_contact(int key, int contact_index, std::uint8_t closing,
                                           const KeyTravelSettings& travel, float velocity) {
    // Every random draw of a key event happens before the range check, in a fixed order: jitter,
    // then bounce count and windows, then depth. The same events from the same seed therefore give
    // the same contacts.
    const std::uint32_t jitter_draw = rng.next();
    int bounces = 0;
    std::array<BounceWindow, 3> windows{};
    if (travel.click > kBounceClickThreshold) {
        // floor(fraction x 3.999) is 0, 1, 2 or 3. For example, a draw of 0.6 gives floor(2.3994)
        // = 2 bounces.
        const auto drawn = static_cast<int>(std::floor(fraction(rng.next()) * kBounceCountScale));
        bounces = std::min(drawn, 3);
        for (int i = 0; i < bounces; ++i) {
            windows[i].start_s = fraction(rng.next()) * kBounceStartSpread_s;
            // A window's end is its start plus 30 us plus up to 370 us, so every window lasts at
            // least kMinBounceLength_s.
            windows[i].end_s = windows[i].start_s + kMinBounceLength_s +
                               fraction(rng.next()) * kBounceLengthSpread_s;
        }
    }
    const std::uint32_t depth_draw = rng.next();

    const int c = key * kContactsPerKey + contact_index;
    if (key < 0 || key >= kKeys || contact_index < 0 || contact_index >= kContactsPerKey) {
        return;
    }
    KeyContact& contact = contacts[c];

    // Interpolates linearly from slow travel at velocity 0 to fast travel at velocity 1. With the
    // default settings, velocity 0.7 gives 0.004 + 0.7 x (0.0005 - 0.004) = 0.00155 s.
    float travel_s = travel.slow_travel_s + std::clamp(velocity, 0.0f, 1.0f) *
                                                (travel.fast_travel_s - travel.slow_travel_s);
    // An opening contact travels half as long. A release at velocity 0.5 gives 0.00225 x 0.5 =
    // 0.001125 s, or at most 0.0012375 s with +10 % jitter.
    if (closing == 0) {
        travel_s = travel_s * kOpeningScale;
    }
    // The switch time is the contact's fraction of the travel, scaled by 0.9 to 1.1 from the
    // jitter draw. A negative travel time is treated as 0.
    contact.switch_time_s = (1.0f + kTravelJitter * signed_unit(jitter_draw)) *
                            std::max(travel_s, 0.0f) * contact.position;
    const float click = std::clamp(travel.click, 0.0f, 1.0f);
    // Depth lies between 0.5 x click and 1 x click. At click 0 it is exactly 0.
    contact.bounce_depth = (0.5f + 0.5f * fraction(depth_draw)) * click;
    if (closing == 0) {
        contact.bounce_depth = contact.bounce_depth * kOpeningScale;
    }
    contact.smoothing_s = kSlowestGlide_s - kGlideClickSpan_s * click;
    contact.closing = closing;
    contact.elapsed_s = 0.0f;
    contact.switched = 0;
    contact.bounce_count = static_cast<std::uint8_t>(bounces);
    contact.bounce_windows = windows;
    // Re-arming a contact that is still moving changes its timing but does not list it a second
    // time.
    if (contact.active == 0) {
        contact.active = 1;
        if (active_count_ < kContacts) {
            active_contacts_[active_count_++] = static_cast<std::uint16_t>(c);
        }
    }
}

template <class Geometry>
void KeyboardManual<Geometry>::press_key(int key, float velocity, const KeyTravelSettings& travel) {
    // Out-of-range keys and keys already down return before set_contact, so they draw nothing from
    // rng and leave keys_down as it is.
    if (key < 0 || key >= kKeys || key_down[key] != 0) {
        return;
    }
    key_down[key] = 1;
    ++keys_down;
    for (int d = 0; d < kContactsPerKey; ++d) {
        set_contact(key, d, 1, travel, velocity);
    }
}

template <class Geometry>
void KeyboardManual<Geometry>::release_key(int key, const KeyTravelSettings& travel) {
    if (key < 0 || key >= kKeys || key_down[key] != 1) {
        return;
    }
    key_down[key] = 0;
    // Guarded so that keys_down never wraps below zero.
    if (keys_down > 0) {
        --keys_down;
    }
    for (int d = 0; d < kContactsPerKey; ++d) {
        // Every contact of the key opens at the fixed release velocity, whatever the key's press
        // velocity was.
        set_contact(key, d, 0, travel, kReleaseVelocity);
    }
}

template <class Geometry>
void KeyboardManual<Geometry>::refresh_cells_of(int c) {
    const ContactTaps& listed = taps[c];
    // Each cell is summed again from its whole run, not corrected by the difference. Its value
    // therefore depends only on the current levels and the sorted run order, and not on which
    // contact moved.
    for (int t = 0; t < listed.count; ++t) {
        const ContactTap& tap = listed.taps[t];
        if (tap.wheel >= kWheelSlots || tap.bus >= kBuses) {
            continue;
        }
        const CellRun& run = cell_runs_[tap.bus][tap.wheel];
        float sum = 0.0f;
        for (std::uint32_t i = run.first; i < run.first + run.count; ++i) {
            const TapWeight& entry = tap_weights_[i];
            const KeyContact& feeding = contacts[entry.contact];
            sum = sum + feeding.level * feeding.trim * entry.weight;
        }
        cells_[tap.bus][tap.wheel] = sum;
        // Every cell refresh bumps the serial, which makes render's cached batch sums stale.
        ++cells_serial_;
        const std::uint64_t bit = std::uint64_t{1} << (tap.wheel % 64);
        std::uint64_t& word = live_cells_[tap.bus][tap.wheel / 64];
        // Keeps the live bit equal to "cell is not 0". For example, wheel 70 is bit 6 of word 1.
        word = sum != 0.0f ? (word | bit) : (word & ~bit);
    }
}

template <class Geometry>
void KeyboardManual<Geometry>::step_contacts(float time_step_s) {
    // A zero, negative, NaN or infinite step leaves every contact untouched, including its elapsed
    // time.
    if (time_step_s > 0.0f && std::isfinite(time_step_s) && active_count_ > 0) {
        int j = 0;
        while (j < active_count_) {
            const int c = active_contacts_[j];
            KeyContact& contact = contacts[c];
            // The coefficient 1 - exp(-step / glide) is computed with expm1, which keeps it
            // accurate for small steps. It is only recomputed when the step or the smoothing time
            // differs from the last contact's. At 48 kHz with a 3 ms glide it is about 0.0069.
            if (contact.smoothing_s != glide_cache_.smoothing_s ||
                time_step_s != glide_cache_.time_step_s) {
                const float glide_s = std::max(contact.smoothing_s, kShortestGlide_s);
                glide_cache_ = {time_step_s, contact.smoothing_s,
                                -std::expm1(-time_step_s / glide_s)};
            }
            const float level_before = contact.level;
            // The level is saved first so that only contacts whose level actually changed trigger
            // a cell refresh.
            const bool settled = contact.advance(time_step_s, glide_cache_.coefficient);
            if (settled) {
                contact.active = 0;
            }
            // A cell is the sum of its contacts' current levels, summed again
            // whenever one of them moves: a contact still waiting for its
            // switch point leaves every cell as it is.
            if (!dsp::same_bits(contact.level, level_before)) {
                refresh_cells_of(c);
            }
            // A settled contact is removed by moving the last listed contact into its slot. j is
            // not advanced, so the moved contact is still stepped in this pass.
            if (settled) {
                active_contacts_[j] = active_contacts_[active_count_ - 1];
                --active_count_;
            } else {
                ++j;
            }
        }
    }
}

template <class Geometry>
typename KeyboardManual<Geometry>::Buses
KeyboardManual<Geometry>::render(const WheelSignals& wheels, float time_step_s) {
    step_contacts(time_step_s);
    // With no key down and no contact moving, the buses are all zero and the wheels are not read.
    if (!is_sounding()) {
        return Buses{};
    }
    return bus_sums(wheels);
}

template <class Geometry>
typename KeyboardManual<Geometry>::Buses KeyboardManual<Geometry>::render(ToneWheelBank& wheels,
                                                                          float time_step_s) {
    step_contacts(time_step_s);
    if (!is_sounding()) {
        return Buses{};
    }
    // While any contact moves, the cells can change from sample to sample, so the buses are summed
    // for this sample only.
    if (active_count_ > 0) {
        return bus_sums(wheels.crosstalk_signals());
    }
    // The batch sums are recomputed only for a new wheel batch or changed cells. The ready flag
    // prevents the zero-initialised batch number and serial from matching before the first
    // computation.
    if (!batch_sums_ready_ || batch_sums_of_ != wheels.batch_number() ||
        batch_sums_cells_ != cells_serial_) {
        batch_bus_sums(kernel_, cells_[0].data(), live_cells_.data(), kBuses,
                       wheels.crosstalk_batch(), batch_sums_.data());
        batch_sums_of_ = wheels.batch_number();
        batch_sums_cells_ = cells_serial_;
        batch_sums_ready_ = true;
    }
    // Each lane of the batch sums holds one sample of the wheel batch, and the bank's current lane
    // selects this sample's value.
    const int lane = wheels.batch_lane();
    Buses buses;
    for (int b = 0; b < kBuses; ++b) {
        buses[b] = batch_sums_[b][lane];
    }
    return buses;
}

template <class Geometry>
typename KeyboardManual<Geometry>::Buses
KeyboardManual<Geometry>::bus_sums(const WheelSignals& wheels) const {
    Buses buses{};
    // Each bus passes only the chunk range holding its live cells, so the kernel can skip silent
    // chunks at both ends of the row.
    std::array<BusChunkRange, kBuses> ranges;
    for (int b = 0; b < kBuses; ++b) {
        ranges[b] = live_chunks(b);
    }
    // The cell rows are contiguous, kWheelSlots floats apart, so the first row's pointer reaches
    // every bus.
    weighted_bus_sums(kernel_, cells_[0].data(), kBuses, wheels.data(), ranges.data(),
                      buses.data());
    return buses;
}

template <class Geometry>
BusChunkRange KeyboardManual<Geometry>::live_chunks(int bus) const {
    const std::array<std::uint64_t, 2>& words = live_cells_[bus];
    // A bus without live cells gets an empty range, and its sum is computed over no chunks.
    if (words[0] == 0 && words[1] == 0) {
        return {};
    }
    // first is the lowest set bit across both words and last is the highest, both as wheel slots
    // from 0 to 127.
    const int first = words[0] != 0 ? std::countr_zero(words[0]) : 64 + std::countr_zero(words[1]);
    const int last =
        words[1] != 0 ? 127 - std::countl_zero(words[1]) : 63 - std::countl_zero(words[0]);
    // Returns the half-open range of chunks from first's chunk up to one past last's chunk. A
    // single live cell at wheel 13 gives exactly one chunk.
    return {static_cast<std::uint8_t>(first / kBusChunk),
            static_cast<std::uint8_t>(last / kBusChunk + 1)};
}

template <class Geometry>
void KeyboardManual<Geometry>::reset() {
    // Only levels and motion are cleared. Positions, trims, taps and the generator state stay, so
    // later presses continue the same random sequence.
    for (KeyContact& contact : contacts) {
        contact.level = 0.0f;
        contact.switched = 1;
        contact.active = 0;
    }
    active_count_ = 0;
    key_down.fill(0);
    keys_down = 0;
    for (auto& row : cells_) {
        row.fill(0.0f);
    }
    for (auto& words : live_cells_) {
        words = {0, 0};
    }
    // Bumped because the cells were cleared, so that batch sums cached from the old cells are not
    // reused.
    ++cells_serial_;
}

// Explicit instantiations matching the extern template declarations, so that users of the header
// link against these two.
template class KeyboardManual<ManualGeometry>;
template class KeyboardManual<PedalGeometry>;

} // namespace kelvar_dsp::synthesis::tavlin
