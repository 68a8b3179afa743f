/*
 * Moves pictures between memory and disk, with the encoding left to the engine's codecs. Both
 * picture writers check the size, encode into a byte buffer and hand it to the shared file writer,
 * which also stores the preload record. That record is built from the finished picture file, so
 * the picture must be written before it.
 */
#include "datakit/PictureFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/ImageCodecs.h"

namespace datakit {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs as they are, which the atlas parser depends on. An empty file
// counts as read and gives no bytes.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFileBytes(const std::string& path, const void* bytes, size_t count, std::string& error) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // The error code overload keeps this from throwing. Its result is not looked at, since a
    // folder that could not be made shows up as a failed open below. A bare file name has no
    // parent and skips the step.
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(static_cast<const char*>(bytes), std::streamsize(count));
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

bool writeTGA(const std::string& path, const Picture& picture, std::string& error) {
    // A TGA header stores width and height in 16 bits each, hence the limit of 65535.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 0xFFFF || picture.height > 0xFFFF) {
        error = "picture size does not fit a TGA file: '" + path + "'";
        return false;
    }
    const std::vector<uint8_t> bytes = encodeTGA(picture.width, picture.height, picture.pixels.data());
    return writeFileBytes(path, bytes.data(), bytes.size(), error);
}

bool writeJPG(const std::string& path, const Picture& picture, int quality, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = "empty picture: '" + path + "'";
        return false;
    }
    const std::vector<uint8_t> bytes = encodeJPG(picture.width, picture.height, picture.pixels.data(), quality);
    return writeFileBytes(path, bytes.data(), bytes.size(), error);
}

bool writePreload(const std::string& picturePath, const std::vector<SkinTableEntry>& frames, std::string& error) {
    std::vector<uint8_t> bytes;
    // Unlike readFileBytes itself, this treats an empty file as a failure, as there is nothing to
    // decode.
    if (!readFileBytes(picturePath, bytes) || bytes.empty()) {
        error = "cannot read '" + picturePath + "'";
        return false;
    }
    const bool jpeg = picturePath.find(".jpg") != std::string::npos;
    if (!jpeg && picturePath.find(".tga") == std::string::npos) {
        error = "not a .tga or .jpg picture: '" + picturePath + "'";
        return false;
    }
    DecodedImage image;
    const std::u16string name = systemUtf8ToWString(picturePath);
    if (jpeg) decodeJPG(bytes.data(), bytes.size(), true, name, image);
    else decodeTGA(bytes.data(), bytes.size(), true, name, image);

    SkinTable table;
    table.width = image.width;
    table.height = image.height;
    // Follows from the file type alone; the decoded pixels are not searched for transparency.
    table.hasAlpha = !jpeg;
    table.skins = frames;
    // Added before the check below, so a picture decoded with no width or height is refused even
    // when the caller gave no frames.
    if (table.skins.empty()) table.skins.push_back({0, 0, image.width, image.height, 0, 0});
    for (size_t i = 0; i < table.skins.size(); ++i) {
        const SkinTableEntry& f = table.skins[i];
        // The right and bottom ends are exclusive: in a picture 64 wide, a frame at left 60 may be
        // 4 wide but not 5.
        if (f.left < 0 || f.top < 0 || f.width <= 0 || f.height <= 0 || f.left + f.width > image.width ||
            f.top + f.height > image.height) {
            error = "frame " + std::to_string(i) + " leaves the picture '" + picturePath + "'";
            return false;
        }
    }
    const ByteBuffer record = table.toBytes();
    return writeFileBytes(picturePath + ".preload", record.data(), record.size(), error);
}

}  // namespace datakit
