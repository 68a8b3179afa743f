#pragma once
// Encodes a clip as an Ogg Vorbis file. The stream's last granule position is the clip's exact length, so the
// decoder gives back every frame and nothing more (a loop has no gap at its seam).
#include <string>

#include "audiobuild/AudioClip.h"

class VorbisWriter {
public:
    // quality: the encoder's variable bit-rate quality, -0.1..1. False (with error set) when the file cannot be
    // written or the encoder refuses the format.
    static bool write(const AudioClip& clip, float quality, const std::string& path, std::string& error);
};
