#pragma once
// The countries a player may name: record 0 is "no country" (code "--"), records 1 to 240 follow the
// country text identifiers (COUNTRYNONE + record names each one). Each record carries its two-letter code
// and a point near the middle of the country, in degrees (north and east positive).
#include <cstdint>

struct CountryRecord {
    char16_t code[3];  // two letters and a terminator
    float latitude;
    float longitude;
};

class CountryTable {
public:
    static constexpr int32_t kCount = 241;

    // Record index, 0 to kCount - 1; an index outside that range gives record 0.
    static const CountryRecord& get(int32_t index);

private:
    static const CountryRecord kRecords[kCount];
};
