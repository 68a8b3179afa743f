/*
 * Runs one railway: it derives the marker distances, asks the level for new train sets, merges
 * sets that run into each other and saves or restores them. The path and markers are fixed by
 * init, and ticks then compare the sets' front and rear distances with them. Spacing tables are
 * made from the built path and kept for the life of the track. The sets form an ordered list, the
 * foremost first, and coupling, progress and spawning rely on that order.
 */
#include "game/track/Track.h"

#include <algorithm>
#include <string>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/FontQuad.h"
#include "frontend/app/Global.h"
#include "game/level/LiveChildren.h"
#include "game/level/PlayLevel.h"
#include "game/level/SavedGameChecks.h"
#include "game/track/Car.h"
#include "game/track/HiddenSection.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"

namespace {

// The marker checks of Track::init, in order, with the line each is reported at; a derivation follows
// each check of an unset marker.
struct MarkerCheck {
    int32_t line;
    const char16_t* statement;
    bool (*holds)(const Track&);
};

const MarkerCheck kGivenMarkers[] = {
    {37, u"createLambda >= 0", [](const Track& t) { return t.createLambda >= 0; }},
    {38, u"tunnelLambda >= 0", [](const Track& t) { return t.tunnelLambda >= 0; }},
    {39, u"helpLambda >= 0", [](const Track& t) { return t.helpLambda >= 0; }},
};

void check(const Track& track, const MarkerCheck& c) {
    if (!c.holds(track)) ErrorManager::assertionFailed("Track::init", c.statement, "src\\Track", c.line);
}

void check(bool holds, int32_t line, const char16_t* statement) {
    if (!holds) ErrorManager::assertionFailed("Track::init", statement, "src\\Track", line);
}

}  // namespace

Track::Track() : trainSets(new QelBase()) {
    appendChild(trainSets);
}

Track::~Track() {
    destroyChildren();  // the train sets go while the path they ran on still exists
    // The hidden sections are not a child of the track, so destroyChildren does not reach them.
    hiddenSections.deleteChildren();
}

void Track::init() {
    // The given markers are checked first because the derived ones are computed from them.
    for (const MarkerCheck& c : kGivenMarkers) check(*this, c);
    PlayLevel* level = PlayLevel::getCurrent();
    const float sprintFraction = level ? level->getSprintFraction() : 0;
    const float refillFraction = level ? level->getRefillFraction() : 0;
    // With the start at 100 and the tunnel at 1100 the run is 1000, which puts destroy at 1200,
    // danger at 800 and resistance at 400.
    const float run = tunnelLambda - createLambda;
    // Derived markers must still be unset, so a second init call fails here: destroyLambda is then
    // at least 100.
    check(destroyLambda < 0, 41, u"destroyLambda < 0");
    destroyLambda = tunnelLambda + 100;
    check(dangerLambda < 0, 43, u"dangerLambda < 0");
    dangerLambda = tunnelLambda - 300;
    check(sprintLambda < 0, 45, u"sprintLambda < 0");
    sprintLambda = createLambda + run * sprintFraction;
    check(refillLambda < 0, 47, u"refillLambda < 0");
    refillLambda = createLambda + run * refillFraction;
    check(resistanceLambda < 0, 49, u"resistanceLambda < 0");
    resistanceLambda = createLambda + run * 0.3f;
    // The strict comparison needs a refill fraction above the sprint fraction and a tunnel beyond
    // the start. Without a current level both fractions are 0, the markers coincide and the check
    // fails.
    check(refillLambda > sprintLambda, 53, u"refillLambda > sprintLambda");
    path.build();
    ladder = std::make_unique<Ladder>();
    // The strip reads the path's samples and length, so the path must be built before this.
    ladder->build(path, path.length);
}

TrackSpacingTable* Track::getSpacingTable(float spacing) {
    // The key is the exact float: a spacing that differs in its last bit gets a table of its own.
    auto found = spacingTables.find(spacing);
    if (found != spacingTables.end()) return found->second.get();
    auto table = std::make_unique<TrackSpacingTable>(&path, spacing);
    table->compute();
    // The map owns the table through a unique_ptr, so the returned pointer stays valid when more
    // spacings are added.
    return spacingTables.emplace(spacing, std::move(table)).first->second.get();
}

bool Track::isHidden(float distance) const {
    if (distance > tunnelLambda) return true;
    for (BasicLink* node = hiddenSections.firstChild; node; node = node->next) {
        const auto* section = static_cast<const HiddenSection*>(node);
        if (section->start <= distance && distance < section->end) return true;
    }
    return false;
}

TrainSet* Track::firstTrainSet() const {
    return LiveChildren<TrainSet>::first(*trainSets);
}

TrainSet* Track::lastTrainSet() const {
    return LiveChildren<TrainSet>::last(*trainSets);
}

int32_t Track::countTrainSets() const {
    return LiveChildren<TrainSet>::count(*trainSets);
}

void Track::addTrainSet(TrainSet* trainSet) {
    trainSet->track = this;
    trainSets->appendChild(trainSet);
}

float Track::getProgress() const {
    for (TrainSet* set = firstTrainSet(); set; set = LiveChildren<TrainSet>::after(*set)) {
        // Fully filled sets are passed over, so progress follows the foremost set that still needs
        // items; when there is none the result is 0.
        if (set->countOpenSlots() == 0) continue;
        if (tunnelLambda == createLambda) return 0;
        // With the start at 100 and the tunnel at 1100, a front at 600 gives 0.5.
        return std::clamp((set->frontDistance() - createLambda) / (tunnelLambda - createLambda), 0.0f, 1.0f);
    }
    return 0;
}

void Track::stopAll() {
    for (TrainSet* set = firstTrainSet(); set; set = LiveChildren<TrainSet>::after(*set))
        set->gotoState(TrainSet::kLost, 0);
}

void Track::measureCars() {
    // Every table the cars will ask for exists before the first train is laid out.
    for (int32_t type = 0; type < Car::kTypeCount; ++type) {
        // The car is made only to read its two spacings and is destroyed again without joining a
        // train.
        Car* car = Car::createByType(type);
        getSpacingTable(car->bodyLength);
        getSpacingTable(car->couplingGap);
        car->destroy();
    }
}

void Track::tick(double time, double dt) {
    // An empty map stands for not measured yet. A table requested before the first tick skips this
    // pass, and the others are then made on demand by getSpacingTable.
    if (spacingTables.empty()) measureCars();
    TrainSet* last = lastTrainSet();
    // A new set is wanted when the track has none, or once the whole last set, rear included, has
    // passed the refill marker.
    if (!last || last->rearDistance() > refillLambda) {
        if (PlayLevel* level = PlayLevel::getCurrent()) level->spawnTrain(this);
    }
    QelBase::tick(time, dt);
    // Coupling comes after the sets' ticks so that it compares the distances they have just
    // reached.
    coupleTrainSets();
}

void Track::coupleTrainSets() {
    TrainSet* ahead = firstTrainSet();
    while (ahead) {
        TrainSet* behind = LiveChildren<TrainSet>::after(*ahead);
        if (!behind) return;
        // Touching is not enough: with the rear ahead at 500, a front at 500 stays separate and
        // one at 501 couples.
        if (!(behind->frontDistance() > ahead->rearDistance())) {
            ahead = behind;
            continue;
        }
        // Only slots the absorbed set has planned but not created are added: 12 planned and 8
        // created add 4. This has to be read before that set is destroyed.
        ahead->plannedSlots += behind->plannedSlots - behind->createdSlots;
        while (Train* train = behind->firstTrain()) {
            // Each train leaves its old list before it joins the other set, which is also what
            // ends this loop.
            behind->trains->removeChild(train);
            ahead->insertTrain(train, nullptr);
        }
        trainSets->removeChild(behind);
        // The set ahead is kept for the next round, so a merged set is compared with the one that
        // now follows it and a whole chain can join in one tick.
        behind->destroy();
    }
}

void Track::render() {
    if (!(qel->debugLevel & 0x100)) return;
    if (ladder) ladder->render();
    path.render();
    renderLabels();
}

void Track::renderLabels() {
    Global* global = getGlobal();
    FontQuad* font = global ? global->pFontSmall : nullptr;
    if (!font) return;
    auto label = [&](float distance, const std::u16string& text, uint32_t colour) {
        Vector3 at;
        path.pointAtDistance(distance, at, nullptr, nullptr);
        font->print(at.x, at.y, 0, colour, 0, text);
    };
    for (BasicLink* node = hiddenSections.firstChild; node; node = node->next) {
        const auto* section = static_cast<const HiddenSection*>(node);
        label(section->start, u"\\hiddenstart", 0xFFFFFFFFu);
        label(section->end, u"\\hiddenend", 0xFFFFFFFFu);
    }
    const std::pair<float, const char16_t*> markers[] = {
        {createLambda, u"\\start"},         {destroyLambda, u"\\finish"},        {sprintLambda, u"\\sprint"},
        {refillLambda, u"\\refill"},        {tunnelLambda, u"\\tunnel"},         {dangerLambda, u"\\danger"},
        {helpLambda, u"\\           help"}, {resistanceLambda, u"\\resistance"},
    };
    for (const auto& [distance, text] : markers) label(distance, text, 0xFFFFFFFFu);
    Vector3 at;
    float depth = 0;
    path.pointAtDistance(probeDistance, at, nullptr, &depth);
    label(probeDistance, format(u"\\l=%lf,d=%lf", static_cast<double>(probeDistance), static_cast<double>(depth)),
          0xFF000000u);
}

void Track::serialize(Packet& packet) {
    int32_t count = countTrainSets();
    packet.doInt(count);
    if (packet.isWriting()) {
        for (TrainSet* set = firstTrainSet(); set; set = LiveChildren<TrainSet>::after(*set)) set->serialize(packet);
        return;
    }
    // The count comes from the saved data, so it is checked before it drives the loop.
    if (!savedgame::checkRange(packet, count, 0, savedgame::kMaxTrainSetsPerTrack)) return;
    // Sets are appended to those already on the track. A set that sets the error flag while being
    // read has already been added when the loop stops, so the track still owns it.
    for (int32_t i = 0; i < count && !packet.hasError(); ++i) addTrainSet(new TrainSet(&packet));
}
