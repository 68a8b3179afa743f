/*
 * Edits and measures one interleaved buffer, where channel c of frame f sits at f * channels + c.
 * The length is derived from the buffer's size, so resizing the vector is what changes a clip's
 * length, and each resize must be a whole number of frames. Samples may pass full scale while
 * sounds are added up, since nothing clamps them; peak reports this and limit brings it down. The
 * loudness methods only read, so their result can be turned into a gain for scale.
 */
#include "audiobuild/AudioClip.h"

#include <algorithm>
#include <cmath>

AudioClip::AudioClip(int channelCount, int sampleRate, size_t frameCount)
    : channels(channelCount), rate(sampleRate), samples(frameCount * static_cast<size_t>(channelCount), 0.0f) {}

void AudioClip::mixIn(const AudioClip& other, size_t atFrame, float gain) {
    const size_t start = atFrame * static_cast<size_t>(channels);
    // Growing fills with zeros, so a start beyond the present end leaves silence in between.
    if (samples.size() < start + other.samples.size()) samples.resize(start + other.samples.size(), 0.0f);
    for (size_t i = 0; i < other.samples.size(); ++i) samples[start + i] += gain * other.samples[i];
}

void AudioClip::wrapLoop(size_t length) {
    const size_t loopSamples = length * static_cast<size_t>(channels);
    // A zero length leaves the clip as it is and keeps the modulo below from dividing by zero.
    if (loopSamples == 0) return;
    // With a mono loop of 100 samples, sample 250 lands on 50. The loop length is a multiple of
    // the channel count, so channels never mix.
    for (size_t i = loopSamples; i < samples.size(); ++i) samples[i % loopSamples] += samples[i];
    samples.resize(loopSamples, 0.0f);
}

size_t AudioClip::trimLeadingSilence(float threshold) {
    size_t first = 0;
    while (first < samples.size() && std::fabs(samples[first]) < threshold) ++first;
    // The lead is at most half a millisecond, 22 frames at 44100 Hz. If the first loud frame is
    // 1000, 978 frames are dropped. A clip with no loud sample is cut down to the lead alone.
    const size_t lead = std::min<size_t>(first / static_cast<size_t>(channels), static_cast<size_t>(rate) / 2000);
    const size_t dropped = first / static_cast<size_t>(channels) - lead;
    samples.erase(samples.begin(),
                  samples.begin() + static_cast<std::ptrdiff_t>(dropped * static_cast<size_t>(channels)));
    // The kept lead rises from silence, so the start has no step.
    for (size_t f = 0; f < lead; ++f) {
        for (int c = 0; c < channels; ++c)
            samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] *= float(f) / float(lead);
    }
    return dropped;
}

void AudioClip::cutTo(size_t length, double fadeSeconds) {
    samples.resize(length * static_cast<size_t>(channels), 0.0f);
    // A fade longer than the clip is shortened to it, which also keeps the frame index below from
    // going under zero.
    const size_t fade = std::min(length, static_cast<size_t>(fadeSeconds * rate));
    for (size_t f = 0; f < fade; ++f) {
        // A raised-cosine fade ends without a corner.
        const float g = 0.5f - 0.5f * std::cos(float(M_PI) * float(f) / float(fade));
        // f counts back from the end: the last frame gets gain 0, and the gain nears 1 towards the
        // start of the fade.
        const size_t frame = length - 1 - f;
        for (int c = 0; c < channels; ++c) samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)] *= g;
    }
}

AudioClip AudioClip::toMono() const {
    AudioClip mono(1, rate, frames());
    for (size_t f = 0; f < frames(); ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        // Averaging keeps the result within the range of the inputs, where a plain sum could pass
        // full scale.
        mono.samples[f] = sum / float(channels);
    }
    return mono;
}

float AudioClip::peak() const {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

namespace {

// The floor makes silence -120 dB instead of minus infinity. The input is already squared, hence
// 10 and not 20: a mean square of 0.25 gives about -6 dB.
double toDb(double meanSquare) {
    return 10.0 * std::log10(std::max(meanSquare, 1e-12));
}

}  // namespace

double AudioClip::windowLoudness() const {
    // The window is 2205 frames at 44100 Hz, moved by a quarter of itself. A shorter clip is
    // measured as one window, and an empty one never enters the loop and reports the floor.
    const size_t window = std::max<size_t>(1, std::min(frames(), static_cast<size_t>(rate) / 20));
    const size_t hop = std::max<size_t>(1, window / 4);
    double best = 0;
    for (size_t start = 0; start + window <= frames(); start += hop) {
        double sum = 0;
        for (size_t i = start * static_cast<size_t>(channels); i < (start + window) * static_cast<size_t>(channels);
             ++i)
            sum += double(samples[i]) * samples[i];
        best = std::max(best, sum / double(window * static_cast<size_t>(channels)));
    }
    return toDb(best);
}

double AudioClip::overallLoudness() const {
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return toDb(samples.empty() ? 0 : sum / double(samples.size()));
}

void AudioClip::scale(float gain) {
    for (float& s : samples) s *= gain;
}

// All channels of a frame share one gain, so the stereo balance holds. Each pass below only lowers
// the gain, so it stays at or under what each frame needs.
void AudioClip::limit(float ceiling, bool looping, double releaseSeconds) {
    const size_t n = frames();
    if (n == 0) return;
    // The gain each frame needs on its own.
    std::vector<float> need(n, 1.0f);
    for (size_t f = 0; f < n; ++f) {
        float p = 0;
        for (int c = 0; c < channels; ++c)
            p = std::max(p, std::fabs(samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)]));
        if (p > ceiling) need[f] = ceiling / p;
    }
    // Spread each dip backwards over the look-ahead (a linear ramp down to it) and forwards over the release
    // (an exponential recovery); twice round a loop so that the seam is smooth too.
    const size_t ahead = std::max<size_t>(1, static_cast<size_t>(rate) * 3 / 1000);
    // After releaseSeconds, about 37% (1/e) of a dip is left.
    const float release = std::exp(-1.0f / (float(releaseSeconds) * float(rate)));
    const size_t passes = looping ? 2 : 1;
    std::vector<float> gain(n, 1.0f);
    float g = 1.0f;
    for (size_t k = 0; k < passes * n; ++k) {
        const size_t f = k % n;
        // The distance from full gain shrinks by the release factor on each frame, unless the
        // frame needs a lower gain at once.
        g = std::min(need[f], 1.0f - (1.0f - g) * release);
        gain[f] = std::min(gain[f], g);
    }
    // Backwards, the gain may rise by at most 1 / look-ahead per frame: every dip is reached along a ramp.
    const float step = 1.0f / float(ahead);
    std::vector<float> smooth(gain);
    float next = looping ? gain[0] : 1.0f;
    // The test decrements k before the body runs, so the unsigned counter reaches 0 without
    // wrapping. At 44100 Hz the look-ahead is 132 frames, so a dip to 0.5 begins 66 frames ahead.
    for (size_t k = passes * n; k-- > 0;) {
        const size_t f = k % n;
        next = std::min(smooth[f], next + step);
        smooth[f] = next;
    }
    for (size_t f = 0; f < n; ++f) {
        for (int c = 0; c < channels; ++c)
            samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] *= smooth[f];
    }
}
