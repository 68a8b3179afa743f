#pragma once
// A temporary user-data folder for the tests of the user-data records, and the ways a stored user file
// can be damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/text/TextUtils.h"
#include "support/TestSupport.h"

// A user file that the container must reject.
enum class Damage { FlippedByte, CutShort, Empty, OtherVersion, OtherSize };

struct DamageCase {
    const char* name;
    Damage damage;
};

inline const DamageCase kDamageCases[] = {
    {"FlippedByte", Damage::FlippedByte},   {"CutShort", Damage::CutShort},   {"Empty", Damage::Empty},
    {"OtherVersion", Damage::OtherVersion}, {"OtherSize", Damage::OtherSize},
};

inline void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override { sharedRandom.setSeed(20261217); }

    // The user-data folder, without a trailing separator.
    std::string folder() const { return dir.path() + "/Vantorel studios/Vivadevi/1.47"; }
    std::string filePath(const std::string& name) const { return folder() + "/" + name; }

    // Writes bytes as the user file name through the container with the given version text.
    void writeUserFile(const std::vector<uint8_t>& bytes, const std::string& name,
                       const std::u16string& version = u"1.47") const {
        getUserDataDirectory();  // creates the folder
        FileManager::saveUserFile(bytes.data(), uint32_t(bytes.size()), utf8ToWString(folder()), utf8ToWString(name),
                                  version);
        ASSERT_TRUE(testsupport::pathExists(filePath(name)));
    }

    // Stores record as the user file name, damaged as given.
    void writeDamagedUserFile(Damage damage, std::vector<uint8_t> record, const std::string& name) const {
        if (damage == Damage::OtherVersion) return writeUserFile(record, name, u"1.46");
        if (damage == Damage::OtherSize) record.push_back(0);
        writeUserFile(record, name);
        std::vector<uint8_t> bytes = testsupport::readFileBytes(filePath(name));
        if (damage == Damage::FlippedByte) bytes[bytes.size() - 3] ^= 0x40;
        if (damage == Damage::CutShort) bytes.resize(bytes.size() - 5);
        if (damage == Damage::Empty) bytes.clear();
        testsupport::writeFileBytes(filePath(name), bytes);
    }

    testsupport::TempDir dir;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir.path()};
};

// The bytes of a plain record.
template <typename T>
std::vector<uint8_t> recordBytes(const T& record) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof(T));
}
