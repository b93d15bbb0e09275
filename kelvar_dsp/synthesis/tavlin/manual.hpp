#pragma once

#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/synthesis/tavlin/bus_batch_sums.hpp"
#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"
#include "kelvar_dsp/synthesis/tavlin/key_contact.hpp"
#include "kelvar_dsp/synthesis/tavlin/key_travel_settings.hpp"
#include "kelvar_dsp/synthesis/tavlin/manual_geometry.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"

#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

// Seeds of the three manuals' contact positions and bounce generators: the
// ASCII texts "uppe", "lowe" and "peda" read as big-endian numbers.
inline constexpr std::uint64_t kUpperManualSeed = 0x75707065;
inline constexpr std::uint64_t kLowerManualSeed = 0x6C6F7765;
inline constexpr std::uint64_t kPedalManualSeed = 0x70656461;

// One entry of the weight list: a tap's weight and the contact it belongs to.
struct TapWeight {
    float weight = 0.0f;
    std::uint16_t contact = 0;
};

// The run of weight-list entries that feeds one (bus, wheel) cell.
struct CellRun {
    std::uint32_t first = 0;
    std::uint16_t count = 0;
};

// Last glide coefficient and the time step and smoothing time it came from.
struct GlideCoefficientCache {
    float time_step_s = 0.0f;
    float smoothing_s = 0.0f;
    float coefficient = 1.0f;
};

// A keyboard whose keys close one contact per bus. Keys and contacts move
// between samples; render steps the moving contacts and sums the wheel
// signals of each bus weighted by the contact levels.
template <class Geometry>
class KeyboardManual {
public:
    static constexpr int kKeys = Geometry::kKeys;
    static constexpr int kBuses = Geometry::kBuses;
    static constexpr int kContactsPerKey = kBuses;
    static constexpr int kContacts = kKeys * kBuses;
    static constexpr int kMaxTaps = kContacts * kMaxTapsPerContact;

    using Buses = std::array<float, kBuses>;

    std::array<KeyContact, kContacts> contacts{};
    std::array<ContactTaps, kContacts> taps{};
    std::uint32_t keys_down = 0;
    // Draws the contacts' travel jitter and bounces.
    dsp::Xorshift32 rng{};
    std::array<std::uint8_t, kKeys> key_down{};

    explicit KeyboardManual(std::uint64_t seed);

    void press_key(int key, float velocity, const KeyTravelSettings& travel);
    void release_key(int key, const KeyTravelSettings& travel);
    // Arms contact `contact` of key `key` for closing (1) or opening (0).
    void set_contact(int key, int contact, std::uint8_t closing, const KeyTravelSettings& travel,
                     float velocity);
    // Steps the moving contacts by `time_step_s` and returns the bus values.
    Buses render(const WheelSignals& wheels, float time_step_s);
    // The same for the bank's current sample, with the same values as
    // render(wheels.crosstalk_signals(), time_step_s). While no contact
    // moves the cells stay as they are, so the buses of the whole wheel
    // batch are summed at once and handed out sample by sample.
    Buses render(ToneWheelBank& wheels, float time_step_s);
    // Every contact open and at rest, no key down.
    void reset();
    // A key is down or a contact still moves: render reads the wheels.
    bool is_sounding() const { return active_count_ > 0 || keys_down > 0; }

    // The instruction set of the bus sums: one the CPU runs (cpu_runs);
    // every one gives the same sums.
    void set_kernel(WheelKernel kernel) { kernel_ = kernel; }

private:
    // Lets the tests look at the weight list and the caches.
    friend struct ManualInternals;

    void step_contacts(float time_step_s);
    Buses bus_sums(const WheelSignals& wheels) const;
    void refresh_cells_of(int contact);
    // The chunks of the bus's row that hold live cells.
    BusChunkRange live_chunks(int bus) const;

    // Contacts still moving, each listed once.
    std::array<std::uint16_t, kContacts> active_contacts_{};
    int active_count_ = 0;
    // Every tap, sorted by bus, then wheel.
    std::array<TapWeight, kMaxTaps> tap_weights_{};
    int tap_count_ = 0;
    std::array<std::array<CellRun, kWheelSlots>, kBuses> cell_runs_{};
    // Per bus and wheel: the sum of level x trim x weight over its run.
    alignas(64) std::array<std::array<float, kWheelSlots>, kBuses> cells_{};
    // Per bus, one bit per wheel slot whose cell is not 0 (slots 0..63 in
    // the first word), so that the bus sums can skip runs of silent cells.
    std::array<std::array<std::uint64_t, 2>, kBuses> live_cells_{};
    // Counts the refreshes of the cells: the same count, the same cells.
    std::uint32_t cells_serial_ = 0;
    // The bus values of every sample of the wheel batch numbered
    // batch_sums_of_, from the cells of serial batch_sums_cells_.
    alignas(64) std::array<BusLanes, kBuses> batch_sums_{};
    std::uint32_t batch_sums_of_ = 0;
    std::uint32_t batch_sums_cells_ = 0;
    bool batch_sums_ready_ = false;
    GlideCoefficientCache glide_cache_{};
    WheelKernel kernel_ = best_wheel_kernel();
};

using Manual = KeyboardManual<ManualGeometry>;
using PedalManual = KeyboardManual<PedalGeometry>;

extern template class KeyboardManual<ManualGeometry>;
extern template class KeyboardManual<PedalGeometry>;

} // namespace kelvar_dsp::synthesis::tavlin
