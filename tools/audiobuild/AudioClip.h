#pragma once
// Rendered sound in memory (interleaved float samples, -1..1 full scale) and the finishing steps the data set's
// sounds go through: wrapping a loop's tail onto its head, trimming leading silence, fades, loudness and a peak
// limiter.
#include <cstddef>
#include <vector>

class AudioClip {
public:
    AudioClip() = default;
    AudioClip(int channels, int rate, size_t frames);

    int channels = 1;
    int rate = 44100;
    std::vector<float> samples;

    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    // Adds other (same channel count and rate) starting at a frame, growing this clip as needed.
    void mixIn(const AudioClip& other, size_t atFrame, float gain = 1.0f);
    // Keeps frames [0, length) and adds every frame beyond it onto the start again and again, so that the clip
    // played in a loop sounds as if the render had gone on.
    void wrapLoop(size_t length);
    // Drops the frames before the first one louder than threshold (a few frames of lead kept as a short fade-in)
    // and returns how many were dropped.
    size_t trimLeadingSilence(float threshold);
    // Cuts the clip to a length (padding with silence), fading the last fadeSeconds out.
    void cutTo(size_t length, double fadeSeconds);
    // Averages the channels into one.
    AudioClip toMono() const;
    // Largest sample magnitude.
    float peak() const;
    // Loudness in dBFS: the loudest 50 ms window's RMS (short sounds), or the RMS of the whole clip (music).
    double windowLoudness() const;
    double overallLoudness() const;
    // Scales every sample.
    void scale(float gain);
    // Brings every peak down to ceiling with a smooth gain curve (a short look-ahead, then a recovery over
    // releaseSeconds), so that the clip can be made loud without clipping; a loop's gain curve runs on across
    // its seam.
    void limit(float ceiling, bool looping, double releaseSeconds);
};
