#pragma once
// Small Ogg Vorbis files made in memory for the audio tests.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Encodes interleaved samples (-1..1) as an Ogg Vorbis file.
std::vector<uint8_t> encodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate);
// A sine tone of the given length; every channel carries the same tone.
std::vector<uint8_t> makeOggTone(double hz, double seconds, int channels = 1, int rate = 22050, float amplitude = 0.5f);

// A rendered wave file: samples as floats per channel, interleaved.
struct WaveData {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};
// Reads a PCM (8/16/32-bit integer) or 32-bit float wave file; false when it is not one.
bool readWaveFile(const std::string& path, WaveData& out);

// What a rendered signal sounds like.
struct WaveMeasure {
    double peak = 0;        // largest magnitude on either side
    double leftEnergy = 0;  // sum of squares per side
    double rightEnergy = 0;
    double hz = 0;  // tone frequency from the zero crossings of the sounding part
};
WaveMeasure measureWave(const WaveData& wave);
// The part of a wave between two times, in seconds (clamped to the wave).
WaveData sliceWave(const WaveData& wave, double from, double to);
// Times in seconds of the first and the last frame louder than threshold on either side; false when none is.
bool findSoundingSpan(const WaveData& wave, double threshold, double& first, double& last);

// Environment for a fresh process whose audio library writes its output (stereo, 22050 Hz) to wavPath; the
// configuration file goes beside it. Without the library's output limiter a mix louder than full scale shows
// in the file as such (its samples are floats) instead of being pressed under it.
std::vector<std::pair<std::string, std::string>> waveOutputEnvironment(const std::string& wavPath,
                                                                      bool outputLimiter = true);

}  // namespace testsupport
