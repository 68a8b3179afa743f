#pragma once
// The front end's services with an engine clock the test moves, a file manager reading from a folder of
// stand-in data files (tiny pictures with their atlases, placeholder sound files, font pages) and delayed
// loading, so every loading step can run headless.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "engine/media/AudioEngineFixture.h"
#include "engine/media/ImageCodecs.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/loading/Loader.h"
#include "frontend/loading/LoaderSteps.h"
#include "support/TestSupport.h"

namespace loadertest {

// Stand-in data files by name.
using DataFiles = std::map<std::string, std::vector<uint8_t>>;

constexpr int32_t kFrameWidth = 4;
constexpr int32_t kFrameHeight = 8;

constexpr int32_t kFramesPerRow = 16;

// A picture of `frames` frames, sixteen to a row (TGA, or JPEG for ".jpg" names).
inline std::vector<uint8_t> framesPicture(const std::string& name, int32_t frames) {
    const int32_t w = std::min(frames, kFramesPerRow) * kFrameWidth;
    const int32_t h = (frames + kFramesPerRow - 1) / kFramesPerRow * kFrameHeight;
    std::vector<uint32_t> pixels(size_t(w * h), 0xFF406080u);
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") return encodeJPG(w, h, pixels.data(), 90);
    return encodeTGA(w, h, pixels.data());
}

// The atlas of such a picture: one "Skin %d" section per frame.
inline std::vector<uint8_t> framesAtlas(int32_t frames) {
    std::string text;
    for (int32_t i = 0; i < frames; ++i)
        text += "[Skin " + std::to_string(i) + "]\nleft=" + std::to_string(i % kFramesPerRow * kFrameWidth) +
                "\ntop=" + std::to_string(i / kFramesPerRow * kFrameHeight) + "\nwidth=" + std::to_string(kFrameWidth) +
                "\nheight=" + std::to_string(kFrameHeight) + "\n";
    return {text.begin(), text.end()};
}

inline void addPicture(DataFiles& files, const std::string& name, int32_t frames) {
    files[name] = framesPicture(name, frames);
    files[name + ".ini"] = framesAtlas(frames);
}

// Every file the loading steps open: two frames a picture, fifteen flags, one page of glyphs a font (256, the tiny
// font 223 from code 33)
// (code page 1252) and placeholder bytes for the sounds, which delayed loading only looks for.
inline DataFiles loaderDataFiles() {
    DataFiles files;
    const std::string placeholder = "OggS stand-in";
    for (const LoaderMusic& row : loadersteps::music())
        files[wstringToUtf8(row.file)] = {placeholder.begin(), placeholder.end()};
    for (const LoaderSound& row : loadersteps::sounds())
        files[wstringToUtf8(row.file)] = {placeholder.begin(), placeholder.end()};
    for (const LoaderTexture& row : loadersteps::textures()) addPicture(files, wstringToUtf8(row.file), 2);
    addPicture(files, "gfx/system/languageflags.tga", 15);
    for (const LoaderFont& row : loadersteps::fonts())
        addPicture(files, "gfx/font/1252/" + wstringToUtf8(row.folder) + "-1.tga", row.bFirstPageOnly ? 223 : 256);
    return files;
}

inline void writeDataFiles(const std::string& folder, const DataFiles& files) {
    for (const auto& [name, bytes] : files) {
        std::filesystem::create_directories(std::filesystem::path(folder + "/" + name).parent_path());
        testsupport::writeFileBytes(folder + "/" + name, bytes);
    }
}

// "languageFlags" with fifteen flags of 16 x 32 side by side (the fixture's plain textures are capped at
// eight frames).
inline Texture* addFlagTexture(frontendtest::FrontEnd& fe) {
    auto* texture = new Texture(256, 32, 0);
    for (Skin* skin : texture->skins) delete skin;
    texture->skins.clear();
    for (int32_t i = 0; i < 15; ++i) {
        auto* quad = new Quad();
        quad->texture = texture;
        quad->setSourceRect(i * 16, 0, 32, i * 16 + 16);
        texture->skins.push_back(quad);
    }
    fe.global->pRoot->appendChild(texture);
    fe.resources.addResource(texture, u"languageFlags");
    return texture;
}

// The front end with a moved clock and the stand-in files as the working folder's data.
class LoaderEngine {
public:
    LoaderEngine() : previousFolder(std::filesystem::current_path()) {
        fe.start(std::make_unique<drawingtest::CapturingGpuDevice>());
        files = std::make_unique<FileManager>();
        files->bUseWad = false;
        fe.qel().pFileManager = files.get();
        clock = std::make_unique<TimeKeeper>(std::make_unique<SteppedTimeSource>(now));
        fe.qel().pTimeKeeper = clock.get();
        fe.qel().bEnableDelayedLoad = true;
        fe.qel().singleLanguage = -1;
        fe.qel().languageMask = u"11111";
        // The loader registers the menu pictures itself: the fixture's stand-ins give up their names.
        for (auto it = fe.resources.resources.begin(); it != fe.resources.resources.end();) {
            if (it->first.rfind(u"gui-game-", 0) == 0) {
                fe.resources.names.erase(it->second);
                it = fe.resources.resources.erase(it);
            } else {
                ++it;
            }
        }
        fe.addTexture(u"gui-game-progressBar", {0xFF808080u, 0xFF40C040u});
        std::filesystem::current_path(data.path());
    }
    ~LoaderEngine() {
        std::filesystem::current_path(previousFolder);
        fe.qel().pTimeKeeper = nullptr;
        clock.reset();
        fe.stop();
        fe.qel().pFileManager = nullptr;
        files.reset();
    }
    void writeFiles(const DataFiles& files) { writeDataFiles(data.path(), files); }
    // The loader pushed on the stack, as the application object pushes it.
    Loader* pushLoader(Loader* loader) {
        fe.stack().push(loader);
        return loader;
    }
    std::vector<std::string> resourceNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fe.resources.resources) names.push_back(wstringToUtf8(entry.first));
        return names;
    }

    double now = 50.0;
    testsupport::TempDir data;
    std::filesystem::path previousFolder;
    frontendtest::FrontEnd fe;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<TimeKeeper> clock;
};

}  // namespace loadertest
