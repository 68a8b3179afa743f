#pragma once
// The ".ini" atlas beside a picture, the human-readable master of its frames: UTF-8 with a byte-order mark,
// CR LF line ends, one "[Skin %d]" section per frame numbered from 0 with "left", "top", "width", "height"
// and optionally "origin_adjust_x", "origin_adjust_y", an empty line after each section.
#include <string>
#include <vector>

#include "engine/media/Texture.h"

namespace datakit {

// Reads an atlas text strictly as the game's loader needs it: the byte-order mark, CR LF everywhere, only
// "Skin N" sections numbered 0.. without gaps, the four required keys in each. False with the reason.
bool parseAtlasIni(const std::string& text, std::vector<SkinTableEntry>& frames, std::string& error);
// parseAtlasIni of a file; the reason names the file.
bool readAtlasIni(const std::string& path, std::vector<SkinTableEntry>& frames, std::string& error);
// The atlas text of the frames (origin adjustments only where not 0).
std::string atlasIniText(const std::vector<SkinTableEntry>& frames);

}  // namespace datakit
