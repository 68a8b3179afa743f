#pragma once
// The picture files of the data set and their ".preload" records, written with the engine's own coders:
// TGA (type 2, 32 bits, descriptor 0x08, rows bottom-up, no ID field) and baseline three-component JPEG.
#include <cstdint>
#include <string>
#include <vector>

#include "datakit/Picture.h"
#include "engine/media/Texture.h"

namespace datakit {

// Writes the picture as a TGA file (folders created); false with the reason in error.
bool writeTGA(const std::string& path, const Picture& picture, std::string& error);
// Writes the picture's colour as a baseline JPEG of the quality (1-100); alpha is dropped.
bool writeJPG(const std::string& path, const Picture& picture, int quality, std::string& error);
// Writes "<picturePath>.preload" for a picture file already written: width, height and the alpha flag are
// read back from that file (TGA 1, JPEG 0), so the record always matches what the game decodes; frames
// empty means one frame covering the picture. False when the file cannot be read or a frame leaves it.
bool writePreload(const std::string& picturePath, const std::vector<SkinTableEntry>& frames, std::string& error);

// Reads a whole file; false when it cannot be read.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
// Writes bytes to a file, creating its folders; false with the reason in error.
bool writeFileBytes(const std::string& path, const void* bytes, size_t count, std::string& error);

}  // namespace datakit
