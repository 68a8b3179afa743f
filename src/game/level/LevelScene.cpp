/*
 * Turns a level number into a level: the number picks a table entry, whose design and mirror sign
 * go to the constructor. That loads the pictures, scales the launch points, adds the decoration
 * sprites and then builds the tracks one by one. A missing picture costs only the image, since the
 * sprites and tracks are created all the same. The design itself is only read.
 */
#include "game/level/LevelScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/media/Texture.h"
#include "game/level/LevelDesign.h"
#include "game/track/HiddenSection.h"
#include "game/track/Track.h"

namespace {

// The picture, or null while the data set has none of that name: the level is still playable without it.
std::unique_ptr<Texture> loadPicture(const char16_t* name) {
    const std::u16string file = name;
    if (!qel || !qel->pFileManager || !qel->pFileManager->fileExists(file)) {
        if (qel && qel->pLogger) qel->pLogger->log(u"The level picture '%s' is missing.", file);
        return nullptr;
    }
    return std::make_unique<Texture>(0, file);
}

}  // namespace

LevelScene::LevelScene(const LevelDesign& design, int32_t mirrorXSign) : LevelBase(mirrorXSign, 1) {
    sceneTexture = loadPicture(design.scenePicture);
    decorationTexture = loadPicture(design.decorationAtlas);
    for (const auto& [gx, gy] : design.launchPoints) launchPoints.push_back({gx * kGridToUnits, gy * kGridToUnits, 0});
    for (size_t frame = 0; frame < design.decorationDepths.size(); ++frame) {
        // A stand-in atlas may hold fewer frames than the design places: the missing ones show nothing.
        const bool present = decorationTexture && frame < decorationTexture->skins.size();
        // Even a missing frame is added, so that each depth keeps its place: with three depths and
        // an atlas of two frames, the third sprite gets a null skin and its own depth.
        addDecoration(present ? decorationTexture->skins[frame] : nullptr, design.decorationDepths[frame]);
    }
    for (const DesignTrack& track : design.tracks) buildTrack(track);
}

void LevelScene::buildTrack(const DesignTrack& design) {
    auto* track = new Track();
    track->createLambda = design.createLambda;
    track->tunnelLambda = design.tunnelLambda;
    track->helpLambda = design.helpLambda;
    for (const auto& [start, end] : design.hiddenSections)
        track->hiddenSections.appendChild(new HiddenSection(start, end));
    std::vector<Vector3> points, handles;
    for (const DesignPoint& p : design.points) {
        points.push_back({p.x, p.y, p.depth});
        handles.push_back({p.hx, p.hy, 0});
    }
    setTrackPoints(track, int32_t(points.size()), points.data(), handles.data());
    // Init comes after the markers, hidden sections and points are set, because it checks and lays
    // out the track from them.
    track->init();
    trackGroup->appendChild(track);
}

LevelBase* buildLevelDesign(int32_t levelNumber) {
    // Tested first, because levelDesignEntry asserts on a number outside the table.
    if (levelNumber < 0 || levelNumber >= levelDesignCount()) return nullptr;
    const LevelDesignEntry& entry = levelDesignEntry(levelNumber);
    return new LevelScene(LevelDesign::get(entry.design), entry.mirrorX);
}
