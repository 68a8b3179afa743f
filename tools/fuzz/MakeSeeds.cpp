// Writes the seeds of every fuzz harness, made by the engine's own writers, into <folder>/<harness>/.
// Usage: fuzz_seeds <folder>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PacketFields.h"
#include "RimoServer.h"
#include "SavedGameLevels.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/files/WadWriter.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/serialise/CheckedBlob.h"
#include "engine/media/ImageCodecs.h"
#include "engine/media/Texture.h"
#include "frontend/app/GameConfiguration.h"
#include "frontend/players/ProfileManager.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "support/OggFixture.h"
#include "support/ScoreRecordFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string root;

void writeSeed(const std::string& harness, const std::string& name, const Bytes& bytes, int selector = -1) {
    const std::string folder = root + "/" + harness;
    std::filesystem::create_directories(folder);
    FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f) return;
    if (selector >= 0) std::fputc(selector, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void imageSeeds() {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 12 * 9; ++i) pixels.push_back(0x80000000u | i * 0x020305u);
    writeSeed("images", "seed.tga", encodeTGA(12, 9, pixels.data()), 0);
    writeSeed("images", "seed.bmp", encodeBMP(12, 9, pixels.data()), 1);
    writeSeed("images", "seed.jpg", encodeJPG(12, 9, pixels.data(), 60), 2);
}

// A stored and a compressed archive of two entries, as seeds for the harness named.
void writeArchiveSeeds(const char* harness) {
    for (bool compress : {false, true}) {
        WadWriter writer(compress);
        const std::string text(400, 'a');
        writer.addEntry(u"gfx/a.txt", reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
        const Bytes small = {1, 2, 3, 4, 5};
        writer.addEntry(u"b.bin", small.data(), uint32_t(small.size()));
        writeSeed(harness, compress ? "compressed.wad" : "stored.wad", writer.build(u"seed.wad"));
    }
}

void archiveSeeds() { writeArchiveSeeds("archive"); }

void containerSeeds() {
    for (uint32_t length : {3120u, 18484u, 7u}) {
        Bytes record(length);
        for (uint32_t i = 0; i < length; ++i) record[i] = uint8_t(i * 13);
        CheckedBlob blob;
        blob.pack(record.data(), length, FileManager::hashName(u"Vivadevi.hst1.47"));
        writeSeed("container", "record" + std::to_string(length), blob.data);
    }
}

void settingsSeeds() {
    MemoryIniFile ini(ByteBuffer{});
    ini.setString(u"Qel", u"warning", u"Do not edit");
    ini.setInt(u"Qel", u"debugLevel", 3);
    ini.setDouble(u"QelGraphics", u"texelAlignment.x", 0.5);
    ini.setBool(u"QelGraphics", u"bFullScreen", false);
    writeSeed("settings", "settings.cfg", bytesOf(ini.toFileBytes()));
}

void preloadSeeds() {
    SkinTable table;
    table.width = 64;
    table.height = 32;
    table.hasAlpha = true;
    table.skins = {{0, 0, 32, 32, 0, 0}, {32, 0, 32, 32, -2, 3}};
    const ByteBuffer bytes = table.toBytes();
    writeSeed("preload", "pic.tga.preload", Bytes(bytes.data(), bytes.data() + bytes.size()));
}

void codePointSeeds() {
    // 4 unused bytes, the count, then the entries, as the font tools write them.
    Bytes bytes = {0, 0, 0, 0, 3, 0, 0, 0};
    for (uint32_t codePoint : {0x41u, 0x416u, 0x5D0u})
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(codePoint >> shift));
    writeSeed("codepoints", "font.codepointLUT", bytes);
}

void packetSeeds() {
    Packet packet(Packet::PERSISTENT);
    fuzz::PacketFields fields;
    for (int i = 0; i < 3; ++i) fields.move(packet);
    packet.rewindToRead();
    writeSeed("packet", "fields.bin", Bytes(packet.getData(), packet.getData() + packet.getSize()));
}

void oggSeeds() {
    writeSeed("ogg", "mono.ogg", testsupport::makeOggTone(440, 0.1, 1));
    writeSeed("ogg", "stereo.ogg", testsupport::makeOggTone(330, 0.1, 2));
}

void netReplySeeds() {
    const std::string frame = RimoServer::netTestFrame("message=It works.\r\nmasterServer=10.0.0.5:23006\r\n");
    writeSeed("netreply", "frame.bin", bytesOf(frame));
    writeSeed("netreply", "text.txt", bytesOf("Thank you!\r\nSecond line\n"));
    writeSeed("netreply", "utf16.txt", Bytes{0xFF, 0xFE, 'O', 0, 'k', 0, 0, 0, 'x', 0});
}

void serverFormSeeds() {
    const std::string record = testsupport::makeScoreRecord(1513922071u, {{"Ann", 3, 1200}, {"Bo", 1, 300}});
    writeSeed("serverform", "record.bin", bytesOf(record));
    std::string parts;
    const std::pair<const char*, const char*> fields[] = {
        {"platform", "WIN"}, {"gameName", "Vivadevi"}, {"gameVersion", "1.47"}, {"gamePatch", "o"}};
    for (const auto& [name, value] : fields) parts += name + std::string(2, '\0') + value + std::string(1, '\0');
    using namespace std::string_literals;
    parts += "HSTfile\0Vivadevi.hst\0"s + record + "\0"s;
    parts += "crashlog\0../../etc/passwd\0log"s;
    writeSeed("serverform", "parts.bin", bytesOf(parts));
    std::string body = "multipart/form-data; boundary=\"b0und\"\r\n--b0und\r\n";
    for (const auto& [name, value] : fields)
        body += "Content-Disposition: form-data; name=\""s + name + "\"\r\n\r\n" + value + "\r\n--b0und\r\n";
    body += "Content-Disposition: form-data; name=\"HSTfile\"; filename=\"Vivadevi.hst\"\r\n\r\n"s + record +
            "\r\n--b0und--";
    writeSeed("serverform", "multipart.bin", bytesOf(body));
}

// Saved games written by the game itself: levels in play for a while, one with a bonus and a wrong item in
// its slots.
void savedGameSeeds() {
    fuzz::SavedGameLevels levels;
    const std::pair<int32_t, int> plays[] = {{0, 300}, {5, 500}, {12, 700}, {24, 300}};
    for (const auto& [levelNumber, frames] : plays) {
        GameController* level = levels.play(levelNumber);
        fuzz::SavedGameLevels::run(*level, frames);
        if (levelNumber == 5) {
            std::vector<CargoSlot*> open;
            for (CargoStatsSlot* slot : level->getCargoStats().openSlots)
                if (auto* cargoSlot = dynamic_cast<CargoSlot*>(slot); cargoSlot && !cargoSlot->pItem)
                    open.push_back(cargoSlot);
            if (open.size() >= 2) {
                open[0]->setItem(Cargo::createByType(CargoKind::kStopBonus));
                open[1]->setItem(Cargo::createByType((open[1]->wantedKind + 1) % CargoKind::kColourKinds));
            }
        }
        const Bytes bytes = level->saveToBytes();
        levels.discard(level);
        // A seed the game cannot read back would start the fuzzing from the wrong place.
        GameController* loaded = levels.fresh(levelNumber);
        if (!loaded->loadFromBytes(bytes) || loaded->saveToBytes() != bytes) {
            std::fprintf(stderr, "the saved game of level %d does not read back\n", int(levelNumber));
            std::exit(1);
        }
        levels.discard(loaded);
        writeSeed("savedgame", "level" + std::to_string(levelNumber) + ".sav", bytes);
    }
}

// Two named profiles, one in the middle of a game with a saved game.
void profileSeeds() {
    ProfileManagerRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.profiles[0] = ProfileData();
    record.profiles[0].name.assign(u"Ann");
    record.profiles[1] = ProfileData();
    record.profiles[1].name.assign(u"Bj\u00F6rn");
    record.profiles[1].score.set(123450);
    record.profiles[1].level.set(17);
    record.profiles[1].highestLevel.set(20);
    record.profiles[1].bHasSavedGame = 1;
    record.currentProfile = 1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    writeSeed("profile", "profiles.pro", Bytes(bytes, bytes + sizeof record));
}

// The defaults with two high scores, one signed; made in a data folder of the seed folder's own.
void configurationSeeds() {
    setenv("XDG_DATA_HOME", (root + "/.home").c_str(), 1);
    GameConfiguration config(1513922071u, [] { return int64_t(1700000000); });
    config.addHighScore(250000, 30, true, u"Ann");
    config.addHighScore(150000, 12, false, u"Bj\u00F6rn");
    const GameConfigurationRecord& record = config;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    writeSeed("configuration", "configuration.hst", Bytes(bytes, bytes + sizeof record));
}

void masterServerSeeds() {
    writeSeed("masterserver", "address.txt", bytesOf("10.0.0.5:23006"));
    writeSeed("masterserver", "address16.txt", Bytes{'1', 0, '2', 0, '7', 0, '.', 0, '0', 0, '.', 0, '0', 0, '.', 0,
                                                     '1', 0, ':', 0, '8', 0, '0', 0});
}

void serverTextSeeds() {
    writeSeed("servertext", "reply.txt",
              bytesOf("Thank you for playing!\r\n\x1E{FF8000}Orange\x1E{00000001} and plain text that is long "
                      "enough to wrap at least once|and a bar\n"));
    // A marker inside a readable code, which was dropped and so shortened the code (found by fuzzing).
    writeSeed("servertext", "marker-in-code.txt", Bytes{0x1E, '{', 'F', 0xFF, 0xFE, 0x1E, 0xFF, '{', 0xFF});
    // A marker without a readable code (once a fatal error for the player).
    writeSeed("servertext", "cut-marker.txt", bytesOf("Score saved\x1E{FF"));
    // A readable code with a line break inside it, which the layout cut in two (found by fuzzing).
    writeSeed("servertext", "bar-in-code.txt",
              bytesOf("Thank you for playing!\r\x0b\x1e{FF8000}Orange\x1e{0000|001} and plain text that is long "
                      "enough to wrap at least once|and a bar\n"));
}

void musicStreamSeeds() {
    writeSeed("musicstream", "music.ogg", testsupport::makeOggTone(220, 1.5, 2));
}

void archiveMountSeeds() { writeArchiveSeeds("archivemount"); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 1;
    }
    root = argv[1];
    imageSeeds();
    archiveSeeds();
    containerSeeds();
    settingsSeeds();
    preloadSeeds();
    codePointSeeds();
    packetSeeds();
    oggSeeds();
    netReplySeeds();
    serverFormSeeds();
    savedGameSeeds();
    profileSeeds();
    configurationSeeds();
    masterServerSeeds();
    serverTextSeeds();
    musicStreamSeeds();
    archiveMountSeeds();
    std::filesystem::remove_all(root + "/.home");
    return 0;
}
