#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

namespace kelvar_dsp::effects::rotary {

// Level and one-pole lowpass coefficient as a rotor turns from facing a
// path (entry 0) to facing away (entry kDirectivitySteps).
struct Directivity {
    float gain = 0.0f;
    float coefficient = 0.0f;
};
inline constexpr int kDirectivitySteps = 64;
using DirectivityTable = std::array<Directivity, kDirectivitySteps + 1>;

// No path is taken as shorter than this.
inline constexpr float kShortestPath_m = 0.001f;

// Four sound paths of one rotor at once, one per lane: where each one's
// microphone stands (x with the wall's image offset already added on
// reflected paths), how the rotor's x offset enters it (negated on direct
// paths), how its facing takes the rotor's cosine, and the gain its signal
// takes.
struct PathLanes {
    __m128 microphone_x;
    __m128 microphone_y;
    __m128 offset_sign;
    __m128 facing_sign;
    __m128 path_gain;
};

// What a rotor's position decides for four paths at one sample: distance /
// path, the directivity's level and lowpass coefficient, and the line read
// at the path's delay, held within the line: its whole samples and the
// weights of its taps (the four-point read's Lagrange weights of s(n - 1)
// .. s(n + 2) as DelayLine::interpolate takes them; the linear read's
// fraction in weights[0]).
struct PathGeometry {
    __m128 scale;
    __m128 gain;
    __m128 coefficient;
    __m128 weights[4];
    alignas(16) std::int32_t whole[4];
};

// What the paths share while the settings hold.
struct PathSetting {
    const PathLanes* paths;
    const DirectivityTable* directivity;
    float radius_m;
    float distance_m;
    float delay_per_metre; // rate / speed of sound
    // The delays the line's read holds to, and whether it reads four
    // points (else two, linearly).
    float shortest_delay_samples;
    float longest_delay_samples;
    bool four_point;
};

// The rotor's cosine and sine on the lanes of one entry of paths: the same
// sample's on all four, or two samples' in pairs.
struct PathDirection {
    __m128 cosine;
    __m128 sine;
};

// The geometry step's register widths: four lanes (SSE2, every x86-64 CPU)
// or eight (AVX2, two entries at once), chosen once; both give the same bits.
enum class GeometryKernel {
    Sse2,
    Avx2,
};

bool cpu_runs(GeometryKernel kernel);
GeometryKernel best_geometry_kernel();

// For each path: the source on the rotor at (R cos a, R sin a) faces along
// (cos a, sin a); D = max(|microphone - source|, 0.001), the facing is the
// cosine between the path and the way the source points, the delay D / 343 s
// and the lowpass coefficient and level those the facing picks from the
// directivity table (linear between entries). The read's parts are those
// of read_lanes (four points) or a linear read, to the bit. Entry k of `out` from
// entry k of `directions`, for `count` entries.
void path_geometry(GeometryKernel kernel, const PathSetting& setting,
                   const PathDirection* directions, std::size_t count, PathGeometry* out);

} // namespace kelvar_dsp::effects::rotary
