/*
 * Drives a set of trains through each frame: tick() first settles the pushes and the list of cars,
 * then lets the pieces move, and only after that joins and hit-tests them at their new places.
 * entryPush and the forces added to the front piece have to be in place before QelBase::tick(),
 * because Train::tick() integrates with them there. comboCount links several frames: react()
 * raises it at each matching joint, and controlSpeed() rewards and clears it once a single piece
 * no longer rolls backwards.
 */
#include "game/track/TrainSet.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/media/ChannelAttributes.h"
#include "engine/media/SoundChannel.h"
#include "engine/media/VirtualScreen.h"
#include "frontend/players/ProfileData.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/CargoTypeStats.h"
#include "game/effects/HeartFlare.h"
#include "game/level/GameSound.h"
#include "game/level/LiveChildren.h"
#include "game/level/PlayLevel.h"
#include "game/level/SavedGameChecks.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "language/Language.h"
#include "platform/AudioSystem.h"

namespace {

// The applause for a chain reaction, by the number of matches it made (fewer than two: none).
const char16_t* applauseFor(int32_t combo) {
    if (combo >= 4) return u"applause3";
    if (combo == 3) return u"applause2";
    if (combo == 2) return u"applause1";
    return nullptr;
}

bool channelPlaying(const SoundChannel& channel) {
    platform::AudioSystem* audio = engineAudioSystem();
    return audio && channel.channel && audio->state(channel.channel) == platform::ChannelState::Playing;
}

}  // namespace

TrainSet::TrainSet(Packet* packet) : trains(new QelBase()) {
    appendChild(trains);
    if (packet) {
        serialize(*packet);
        return;
    }
    auto* train = new Train();
    insertTrain(train, nullptr);
    // The engine is left out of createdSlots, which addCars() raises for the wagons it adds.
    train->addCar(Car::createByType(Car::kEngine), true);
    gotoState(kRunningIn, 0);
}

TrainSet::~TrainSet() {
    platform::AudioSystem* audio = engineAudioSystem();
    if (chugSound && audio && chugSound->channel) audio->stop(chugSound->channel);
    delete chugSound;
}

Train* TrainSet::firstTrain() const {
    return LiveChildren<Train>::first(*trains);
}

Train* TrainSet::lastTrain() const {
    return LiveChildren<Train>::last(*trains);
}

int32_t TrainSet::countTrains() const {
    return LiveChildren<Train>::count(*trains);
}

void TrainSet::insertTrain(Train* train, Train* after) {
    train->trainSet = this;
    if (after)
        trains->insertChildAfter(train, after);
    else
        trains->appendChild(train);
}

float TrainSet::frontDistance() const {
    Train* first = firstTrain();
    return first ? first->frontDistance() : 0;
}

float TrainSet::rearDistance() const {
    Train* last = lastTrain();
    return last ? last->rearDistance() : 0;
}

int32_t TrainSet::countOpenSlots() const {
    int32_t open = 0;
    for (Train* train = firstTrain(); train; train = LiveChildren<Train>::after(*train))
        open += train->countOpenSlots();
    return open;
}

void TrainSet::registerSlots() {
    for (Train* train = firstTrain(); train; train = LiveChildren<Train>::after(*train))
        for (Car* car = train->firstCar(); car; car = car->carBehind()) car->registerSlots();
}

void TrainSet::tick(double time, double dt) {
    runIn();
    controlSpeed();
    addCars();
    // This comes before the pieces' ticks, so a train that loses its last car here marks itself
    // dead in the same frame.
    for (Train* train = firstTrain(); train; train = LiveChildren<Train>::after(*train)) train->dropCars();
    QelBase::tick(time, dt);
    joinTrains();
    hitTest();
    if (state == kRunningIn) updateEngineSound();
    if (!firstTrain()) dead = true;
}

void TrainSet::runIn() {
    if (!track) return;
    const float front = frontDistance();
    if (state == kRunningIn) {
        entryPush = kRunInPush;
        if (front > track->sprintLambda) {
            entryPush = 0;
            gotoState(kRunning, 0);
            if (chugSound) chugSound->setVolume(0, 0.5);
            if (PlayLevel* level = PlayLevel::getCurrent()) level->onTrainArrived();
        }
    }
    // Not an else: the frame that switches to kRunning goes on into this ramp, which replaces the
    // 0 set above. The push fades as the front nears resistanceLambda; with createLambda at 0 and
    // resistanceLambda at 1000, a front at 250 gets 4500.
    if (state == kRunning) {
        entryPush = front < track->resistanceLambda
                        ? mapRangeClamped(kRunInPush, 0, track->createLambda, track->resistanceLambda, front)
                        : 0;
    }
}

void TrainSet::controlSpeed() {
    Train* piece = firstTrain();
    PlayLevel* level = PlayLevel::getCurrent();
    if (!piece || !level || !track) return;
    // While the set is split only the front piece is pushed, and the early return keeps comboCount
    // alive and puts off the check for completion.
    if (countTrains() > 1) {
        piece->body.force.x += level->getCrowdPush();
        return;
    }
    float push = mapRangeClamped(level->getPushFar(), level->getPushNear(), track->dangerLambda, track->tunnelLambda,
                                 piece->frontDistance());
    const double now = level->getClock();
    // Reverse wins over stop, and stop over slow, when several run at once. A push of 400 becomes
    // -600, 0 or 100.
    if (now < level->getReverseUntil())
        push = -push * 1.5f;
    else if (now < level->getStopUntil())
        push = 0;
    else if (now < level->getSlowUntil())
        push *= 0.25f;
    piece->body.force.x += push;
    // A chain lasts while the set is split or its single piece still rolls backwards. With
    // comboCount at 0 or 1 applauseFor() returns null, so ordinary frames stay silent.
    if (piece->body.velocity.x >= 0) {
        if (const char16_t* applause = applauseFor(comboCount)) GameSound::play(applause);
        comboCount = 0;
    }
    if (state == kComplete || state == kLost) {
        piece->body.force.x += level->getSprintPush();
        return;
    }
    // The created slots may exceed the plan, hence the >=. Asking for the whole plan keeps a set
    // that is filled but still growing from finishing early.
    if (state == kRunning && createdSlots >= plannedSlots && piece->countOpenSlots() == 0) {
        gotoState(kComplete, 0);
        if (Car* engine = piece->firstCar()) GameSound::playAt(u"toot", engine->position);
    }
}

void TrainSet::addCars() {
    PlayLevel* level = PlayLevel::getCurrent();
    if (!track || !level) return;
    // The quota is tested before the wagon is picked, so the last one can overshoot it: with 10
    // planned and 9 created, a wagon of 3 slots brings 12. The wagon gets its place on the track
    // from the layout in the tick that follows.
    while (createdSlots < plannedSlots && rearDistance() > track->createLambda) {
        Train* last = lastTrain();
        if (!last) return;
        Car* car = Car::createByType(level->getCargoStats().pickCarType());
        createdSlots += car->countSlots();
        last->addCar(car, true);
    }
}

void TrainSet::joinTrains() {
    Train* ahead = firstTrain();
    while (ahead) {
        Train* behind = LiveChildren<Train>::after(*ahead);
        if (!behind) return;
        if (!ahead->touches(*behind)) {
            ahead = behind;
            continue;
        }
        // react() needs the two cars at the joint while they still end separate trains, so it runs
        // before join(). ahead is kept afterwards and tested against the next piece, so three
        // pieces that touch merge in one pass.
        react(*ahead, *behind);
        join(*ahead, *behind);
    }
}

void TrainSet::react(Train& ahead, Train& behind) {
    Car* front = ahead.lastCar();
    Car* back = behind.firstCar();
    CargoSlot* a = front ? front->lastSlot() : nullptr;
    CargoSlot* b = back ? back->firstSlot() : nullptr;
    // A joint reacts only if the slots on either side of it want the same kind and neither car
    // holds a wrong item; otherwise the pieces are joined without a reward.
    if (!a || !b || a->wantedKind != b->wantedKind || front->hasWrongItem() || back->hasWrongItem()) return;
    PlayLevel* level = PlayLevel::getCurrent();
    // Once filled, both cars can be taken off by dropCars() in the next frame if isComplete() then
    // holds, and the gap this opens may lead to the next match.
    front->fillOpenSlots();
    back->fillOpenSlots();
    ++comboCount;
    // The pitch climbs by 0, 3, 6, 9 and 12 semitones for combos 1 to 5 and stays at 12 from there
    // on.
    GameSound::playSemitones(u"vibe", std::min(3 * comboCount - 3, 12));
    Vector3 joint;
    track->path.pointAtDistance(behind.frontDistance(), joint, nullptr, nullptr);
    if (level) level->getEffectsGroup()->appendChild(new HeartFlare(joint.x, joint.y, joint.z));
    ProfileData* profile = level ? level->getCurrentProfile() : nullptr;
    if (profile && profile->addStar() <= 0) {
        const char16_t* caption = qel && qel->pLanguage ? qel->pLanguage->getText(TextId::EXTRALIFE) : u"";
        level->addScore(joint, 10000, caption);
        GameSound::play(u"extraLife");
    }
    if (profile) profile->addScore(comboCount * 1000);
    GameSound::playAt(u"fireworkBangShort", front->position);
}

void TrainSet::join(Train& ahead, Train& behind) {
    Vector3 joint;
    // Worked out before the cars move over, since the frontDistance() of an empty train is 0.
    track->path.pointAtDistance(behind.frontDistance(), joint, nullptr, nullptr);
    GameSound::playAt(u"segmentImpact", joint);
    // A plain average, whatever the number of cars on each side: -200 and 100 give -50.
    ahead.body.velocity = (ahead.body.velocity + behind.body.velocity) * 0.5f;
    while (Car* car = behind.firstCar()) {
        behind.cars->removeChild(car);
        ahead.addCar(car, false);
    }
    trains->removeChild(&behind);
    behind.destroy();
}

void TrainSet::hitTest() {
    PlayLevel* level = PlayLevel::getCurrent();
    if (!level) return;
    QelBase* flight = level->getFlightGroup();
    for (Train* train = firstTrain(); train; train = LiveChildren<Train>::after(*train))
        for (Cargo* item = LiveChildren<Cargo>::first(*flight); item; item = LiveChildren<Cargo>::after(*item))
            for (Car* car = train->firstCar(); car; car = car->carBehind())
                if (car->hit(item)) return;
}

void TrainSet::updateEngineSound() {
    if (!chugSound) chugSound = GameSound::openChannel(u"engineChug");
    if (!chugSound) return;  // no voice while tests listen in
    Train* first = firstTrain();
    Car* engine = first ? first->firstCar() : nullptr;
    const float w = currentVirtualScreen().width;
    const float x = engine ? engine->position.x : 0;
    // Maps the screen's left edge to 0 and its right edge to 1: at width 800 an engine at x = 200
    // gives 0.75, which is a pan of 0.5.
    const float g = w == 0 ? 0 : std::clamp((x + w / 2) / w, 0.0f, 1.0f);
    chugSound->setPan(2 * g - 1, 0);
    // A sound that has run out is started again, which keeps the chug going for the whole run-in.
    if (!channelPlaying(*chugSound)) chugSound->play();
}

void TrainSet::serialize(Packet& packet) {
    auto container = std::make_unique<PropertyContainer>(u"StateBase", 0);
    StateBase::addProperties(container.get());
    container->serializeValue(packet);
    savedgame::checkRange(packet, state, kRunningIn, kLost);
    packet.doRaw32(entryPush);
    savedgame::checkFinite(packet, {entryPush});
    packet.doInt(plannedSlots);
    packet.doInt(createdSlots);
    packet.doInt(comboCount);
    int32_t count = countTrains();
    packet.doInt(count);
    if (packet.isWriting()) {
        for (Train* train = firstTrain(); train; train = LiveChildren<Train>::after(*train)) train->serialize(packet);
        return;
    }
    // A set always has a piece while it lives.
    if (!savedgame::checkRange(packet, count, 1, savedgame::kMaxTrainsPerSet)) return;
    for (int32_t i = 0; i < count && !packet.hasError(); ++i) {
        auto* train = new Train();
        // Inserted before it is read, so the set already holds the piece if reading fails halfway.
        insertTrain(train, nullptr);
        train->serialize(packet);
    }
}
