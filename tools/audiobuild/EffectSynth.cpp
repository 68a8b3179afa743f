/*
 * Renders a layer as mono sound by adding up its repeats. render works out the start, gain and
 * pitch of each repeat and renderOne computes its samples: oscillator, then filters, then
 * envelope, added to the output so that overlapping repeats mix. Chance comes from generators
 * seeded by the layer's seed, so both the seed and the order of the draws shape the sound; adding
 * or moving a draw changes existing effects.
 */
#include "audiobuild/EffectSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

// A second-order filter (the usual cookbook forms), retuned as its cutoff moves.
class Biquad {
public:
    enum Kind { LowPass, HighPass, BandPass };
    // Only the coefficients change; the stored samples stay, so a filter can be retuned in
    // mid-sound without restarting.
    void tune(Kind kind, double hz, double q, int rate) {
        // The cutoff is held below half the sample rate, at most 19845 Hz at 44100 Hz, where the
        // formulas still hold.
        const double w = kTwoPi * std::clamp(hz, 10.0, 0.45 * rate) / rate;
        const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        if (kind == LowPass) b0 = b2 = (1 - c) / 2, b1 = 1 - c;
        if (kind == HighPass) b0 = b2 = (1 + c) / 2, b1 = -(1 + c);
        if (kind == BandPass) b0 = alpha, b1 = 0, b2 = -alpha;
        const double a0 = 1 + alpha;
        k = {b0 / a0, b1 / a0, b2 / a0, -2 * c / a0, (1 - alpha) / a0};
    }
    double run(double x) {
        const double y = k[0] * x + k[1] * x1 + k[2] * x2 - k[3] * y1 - k[4] * y2;
        // The older value must be shifted first, or both history slots would hold the same sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }

private:
    // Until it is tuned the filter passes its input through unchanged.
    std::array<double, 5> k{1, 0, 0, 0, 0};
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// A small generator of our own, so that an effect renders the same everywhere.
struct Random {
    uint32_t state;
    double next() {
        // The unsigned arithmetic wraps at 32 bits by design. The result drops the low eight bits,
        // the least random ones in this kind of generator, and lies in [0, 1).
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

// Band-limited step correction for the square and saw waves.
double polyBlep(double t, double dt) {
    // t is the phase and dt the phase step of one sample; only the samples next to the wrap are
    // corrected. At phase 0 the result is -1, which moves the saw from -1 to 0, the middle of its
    // jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// The order of the tests also guards the divisions: an attack or decay of 0 is passed over before
// it is divided by. Halfway through the decay the level is 0.0316 * 0.5, about 0.016.
double envelope(const SynthLayer& l, double t) {
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.hold) return 1;
    t -= l.hold;
    if (t >= l.decay) return 0;
    // An exponential fall to -60 dB, tapered to meet silence without a step.
    const double x = t / l.decay;
    return std::pow(10.0, -3 * x) * (1 - x);
}

// Expects the phase in [0, 1). The square jumps twice per cycle, so it is corrected again half a
// cycle on. Noise ignores the phase and takes one draw per sample.
double oscillator(SynthLayer::Wave wave, double phase, double dt, Random& random) {
    switch (wave) {
        case SynthLayer::Sine:
            return std::sin(kTwoPi * phase);
        case SynthLayer::Triangle:
            return 4 * std::fabs(phase - 0.5) - 1;
        case SynthLayer::Square:
            return (phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
        case SynthLayer::Saw:
            return 2 * phase - 1 - polyBlep(phase, dt);
        case SynthLayer::Noise:
            return 2 * random.next() - 1;
    }
    return 0;
}

// One sounding of the layer: pitch factor and filter factor for this repeat.
void renderOne(const SynthLayer& l, double pitch, double gain, int rate, uint32_t seed, AudioClip& out, size_t at) {
    const double duration = l.attack + l.hold + l.decay;
    const size_t count = static_cast<size_t>(duration * rate);
    if (out.samples.size() < at + count) out.samples.resize(at + count, 0.0f);
    Random random{seed};
    Biquad lp, hp, bp;
    double phase = 0, modPhase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double progress = t / duration;
        // Retuning needs costly powers and sines, so it is done every 16 samples. Sample 0 is
        // among them, so a filter in use is tuned before its first run.
        if (i % 16 == 0) {
            // Sweeps are even in pitch, not in hertz: from 1000 to 4000 the middle is 2000. A
            // target of 0 keeps the cutoff fixed.
            auto sweep = [&](double from, double to) { return to > 0 ? from * std::pow(to / from, progress) : from; };
            if (l.lp > 0) lp.tune(Biquad::LowPass, sweep(l.lp, l.lpto) * pitch, l.q, rate);
            if (l.hp > 0) hp.tune(Biquad::HighPass, sweep(l.hp, l.hpto) * pitch, l.q, rate);
            if (l.bp > 0) bp.tune(Biquad::BandPass, sweep(l.bp, l.bpto) * pitch, l.q, rate);
        }
        double hz = l.freq * pitch;
        if (l.to > 0 && l.sweep > 0) hz *= std::pow(l.to / l.freq, std::min(1.0, t / l.sweep));
        if (l.vibrato > 0) hz *= std::pow(2.0, l.depth / 12 * std::sin(kTwoPi * l.vibrato * t));
        const double env = envelope(l, t);
        // The modulation is added to a copy, so it never builds up in the carrier's own phase.
        double ph = phase;
        if (l.fm > 0) ph += l.index * env * std::sin(kTwoPi * modPhase) / kTwoPi;
        double x = oscillator(l.wave, ph - std::floor(ph), hz / rate, random);
        if (l.hp > 0) x = hp.run(x);
        if (l.lp > 0) x = lp.run(x);
        if (l.bp > 0) x = bp.run(x);
        out.samples[at + i] += float(x * env * gain);
        phase += hz / rate;
        // Wrapping keeps the phase small, so long sounds lose no precision.
        phase -= std::floor(phase);
        modPhase += hz * l.fm / rate;
        modPhase -= std::floor(modPhase);
    }
}

}  // namespace

AudioClip EffectSynth::render(const SynthLayer& l, int rate) {
    AudioClip out(1, rate, 0);
    Random random{uint32_t(l.seed) * 2654435761u + 12345u};
    const int repeats = std::max(1, int(l.repeat));
    double start = l.at, interval = l.every, pitch = 1;
    for (int k = 0; k < repeats; ++k) {
        // Jitter shifts a repeat either way, but not before time 0. Each repeat makes the same
        // three draws here even when jitter, vary or spread is 0, so changing one of them leaves
        // the others' random values alone.
        const double when = std::max(0.0, start + (random.next() - 0.5) * 2 * l.jitter);
        // A series may swell in over its first "swell" seconds and fade over its last "fadeout" seconds.
        const double span = l.every * (repeats - 1);
        // Variation only makes a repeat quieter, by up to vary decibels.
        double gain = l.gain * std::pow(10.0, -l.vary * random.next() / 20);
        // The small offset keeps the first repeat from being silent.
        if (l.swell > 0) gain *= std::min(1.0, (start - l.at + 0.02) / l.swell);
        if (l.fadeout > 0) gain *= std::clamp((l.at + span - start) / l.fadeout, 0.05, 1.0);
        const double factor = pitch * (1 + l.spread * (random.next() - 0.5) * 2);
        // The generator's state is copied as the seed, so each repeat has its own noise without
        // using up draws here.
        renderOne(l, factor, gain, rate, random.state + uint32_t(k), out, static_cast<size_t>(when * rate));
        // start moves on without the jitter, so shifts do not add up. With every 0.1 and stretch 2
        // the repeats start at 0, 0.1 and 0.3 seconds after the first.
        start += interval;
        interval *= l.stretch;
        pitch *= l.step;
    }
    return out;
}
