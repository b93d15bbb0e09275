#pragma once

// The geometry step written once over a register width: `Ops` gives the
// lanes (Ops::V, Ops::Width floats), their arithmetic (each IEEE-exact lane
// by lane, no fused multiply-add) and the directivity lookup. Included by
// path_geometry.cpp for SSE2 and by path_geometry_avx2.cpp after its target
// pragma, so it includes nothing of its own.

namespace kelvar_dsp::effects::rotary {

template <typename Ops>
void path_geometry_of(const PathSetting& setting, const PathDirection* directions,
                      std::size_t count, PathGeometry* out) {
    using V = typename Ops::V;
    const PathLanes& paths = *setting.paths;
    const V microphone_x = Ops::widen(paths.microphone_x);
    const V microphone_y = Ops::widen(paths.microphone_y);
    const V offset_sign = Ops::widen(paths.offset_sign);
    const V facing_sign = Ops::widen(paths.facing_sign);
    const V radius = Ops::splat(setting.radius_m);
    const V distance = Ops::splat(setting.distance_m);
    const V delay_per_metre = Ops::splat(setting.delay_per_metre);
    const V shortest = Ops::splat(kShortestPath_m);
    const V one = Ops::splat(1.0f);
    const V minus_one = Ops::splat(-1.0f);
    const V zero = Ops::splat(0.0f);
    const V two = Ops::splat(2.0f);
    const V steps = Ops::splat(static_cast<float>(kDirectivitySteps));
    const V shortest_delay = Ops::splat(setting.shortest_delay_samples);
    const V longest_delay = Ops::splat(setting.longest_delay_samples);
    const V negative_zero = Ops::splat(-0.0f);
    const V six = Ops::splat(6.0f);
    const V half = Ops::splat(0.5f);
    constexpr std::size_t kEntries = Ops::Width / 4;
    for (std::size_t k = 0; k < count; k += kEntries) {
        // A last entry short of the width repeats the one before it; only
        // the entries asked for are stored.
        const std::size_t second = k + kEntries - 1 < count ? k + kEntries - 1 : k;
        const V co = Ops::join(directions[k].cosine, directions[second].cosine);
        const V si = Ops::join(directions[k].sine, directions[second].sine);
        // mx - R cos on direct paths, (mx + 0.52) + R cos on reflected ones:
        // a difference is the sum with the negated term, to the bit.
        const V dx = Ops::add(microphone_x, Ops::bit_xor(Ops::mul(radius, co), offset_sign));
        const V dy = Ops::sub(microphone_y, Ops::mul(radius, si));
        const V path =
            Ops::std_max(Ops::sqrt(Ops::add(Ops::mul(dx, dx), Ops::mul(dy, dy))), shortest);
        // co dx + si dy direct; si dy - co dx' reflected, -(co dx') + si dy.
        const V facing_numerator =
            Ops::add(Ops::bit_xor(Ops::mul(co, dx), facing_sign), Ops::mul(si, dy));
        const V facing =
            Ops::std_min(Ops::std_max(Ops::div(facing_numerator, path), minus_one), one);
        // max(0, NaN) is 0: the index always comes from a number in 0..64.
        const V position = Ops::mul(
            Ops::std_min(Ops::std_max(zero, Ops::div(Ops::sub(one, facing), two)), one), steps);
        V gain;
        V coefficient;
        Ops::directivity(*setting.directivity, position, gain, coefficient);
        const V scale = Ops::div(distance, path);
        // The delay held within the line (max(lowest, NaN) is the lowest);
        // being at least 0, its truncation is its floor.
        const V delay = Ops::std_min(Ops::std_max(shortest_delay, Ops::mul(delay_per_metre, path)),
                                     longest_delay);
        const typename Ops::Whole whole = Ops::truncate(delay);
        const V t = Ops::sub(delay, Ops::to_float(whole));
        V weights[4] = {t, t, t, t};
        if (setting.four_point) {
            // DelayLine::interpolate's products, divisions and sums in its order.
            const V below = Ops::sub(t, one);
            const V above = Ops::add(t, one);
            const V far = Ops::sub(t, two);
            weights[0] =
                Ops::div(Ops::mul(Ops::mul(Ops::bit_xor(t, negative_zero), below), far), six);
            weights[1] = Ops::mul(Ops::mul(Ops::mul(above, below), far), half);
            weights[2] = Ops::mul(Ops::mul(Ops::mul(above, t), far), half);
            weights[3] = Ops::div(Ops::mul(Ops::mul(above, t), below), six);
        }
        Ops::store(out[k], 0, scale, gain, coefficient, weights, whole);
        if (second != k) {
            Ops::store(out[second], 1, scale, gain, coefficient, weights, whole);
        }
    }
}

} // namespace kelvar_dsp::effects::rotary
