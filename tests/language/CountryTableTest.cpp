// The country table: one record per country identifier, its code the identifier's last two letters, and
// every point on the globe.
#include <gtest/gtest.h>

#include <string>

#include "language/CountryTable.h"
#include "language/TextId.h"

namespace {

TEST(CountryTable, EachRecordCarriesTheCodeOfItsIdentifierAndAPointOnTheGlobe) {
    EXPECT_EQ(std::u16string(CountryTable::get(0).code), u"--");
    for (int32_t i = 1; i < CountryTable::kCount; ++i) {
        const char16_t* key = textIdKey(static_cast<int>(TextId::COUNTRYNONE) + i);
        ASSERT_NE(key, nullptr) << i;
        const std::u16string name(key);
        ASSERT_EQ(name.substr(0, 7), u"COUNTRY") << i;
        EXPECT_EQ(name.substr(7), std::u16string(CountryTable::get(i).code)) << i;
    }
    for (int32_t i = 0; i < CountryTable::kCount; ++i) {
        const CountryRecord& record = CountryTable::get(i);
        EXPECT_TRUE(record.latitude >= -90 && record.latitude <= 90) << i;
        EXPECT_TRUE(record.longitude >= -180 && record.longitude <= 180) << i;
    }
    EXPECT_EQ(std::u16string(CountryTable::get(-1).code), u"--");
    EXPECT_EQ(std::u16string(CountryTable::get(CountryTable::kCount).code), u"--");
}

}  // namespace
