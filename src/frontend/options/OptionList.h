#pragma once
// The country chooser: an option row over the country list sorted by two-letter code ("--", no country,
// first). The arrows step through the list and a typed letter jumps to the next country whose code begins
// with it. Every change writes the chosen country's code and its direction on the globe into the
// configuration; the creator's integer holds the position in the sorted list.
#include <array>
#include <cstdint>
#include <string>

#include "frontend/options/OptionItem.h"

class OptionList : public OptionItem {
public:
    // The row bound to *value (a list position, 0 to 240), 512 wide; rebuilds countryOrder.
    OptionList(float x, float y, float z, int32_t* value, const std::u16string& caption, const std::u16string& hint);
    ~OptionList() override = default;

    // The option row's tick; then a letter typed while the row is hovered jumps (and clicks); a click
    // stores the chosen country in the configuration.
    void tick(double time, double dt) override;
    // "CODE (name)" of the chosen country, shrunk to fit.
    void renderValue(const Vector3& at) override;

    // Fills countryOrder: position 0 keeps record 0, positions 1 to 240 hold the records sorted by code.
    static void rebuildCountryOrder();
    // The first position after current (wrapping from the last to 0) whose code begins with the typed
    // letter, letter case ignored; current itself when none does.
    static int32_t findByLetter(int32_t current, char16_t typed);
    // The country's direction on the globe: (0, 0, -1) turned by the longitude (yaw) and latitude (pitch).
    static Vector3 globeVector(float latitude, float longitude);

    // Country record by list position; shared by every country list of the program.
    static inline std::array<int32_t, 241> countryOrder{};

private:
    void storeCountry();
};
