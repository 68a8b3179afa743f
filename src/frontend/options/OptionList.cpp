/*
 * Lets a stepped row choose a country through a sorted index. The bound integer is a position in
 * countryOrder, whose entry is the record number in CountryTable, so a country is looked up in two
 * steps. The base tick handles the arrows, a typed character may then move the position, and while
 * the click flag is set storeCountry copies the code and direction into the configuration.
 */
#include "frontend/options/OptionList.h"

#include <utility>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Matrix4.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelInput.h"
#include "frontend/app/Global.h"
#include "language/CountryTable.h"
#include "language/Language.h"

namespace {

constexpr int32_t kLastPosition = CountryTable::kCount - 1;
constexpr float kPi = 3.14159265f;

// Code order: character by character by code value.
bool codeBefore(const CountryRecord& a, const CountryRecord& b) {
    return a.code[0] != b.code[0] ? a.code[0] < b.code[0] : a.code[1] < b.code[1];
}

char16_t lowerCase(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

}  // namespace

OptionList::OptionList(float x, float y, float z, int32_t* value, const std::u16string& caption,
                       const std::u16string& hint)
    : OptionItem(x, y, z, value, 0, kLastPosition, 1, caption, hint) {
    setWidth(512);
    rebuildCountryOrder();
}

void OptionList::rebuildCountryOrder() {
    // The identity order comes first, since the sort below swaps record numbers and leaves
    // position 0 alone.
    for (int32_t i = 0; i < CountryTable::kCount; ++i) countryOrder[size_t(i)] = i;
    // A selection sort of positions 1 on: the first smallest code of the rest moves forward.
    for (int32_t p = 1; p < kLastPosition; ++p) {
        int32_t smallest = p;
        for (int32_t q = p + 1; q <= kLastPosition; ++q)
            if (codeBefore(CountryTable::get(countryOrder[size_t(q)]), CountryTable::get(countryOrder[size_t(smallest)])))
                smallest = q;
        std::swap(countryOrder[size_t(p)], countryOrder[size_t(smallest)]);
    }
}

int32_t OptionList::findByLetter(int32_t current, char16_t typed) {
    // The loop below ends on meeting current again, which a position outside the list would
    // prevent, so such a value is returned untouched.
    if (current < 0 || current > kLastPosition) return current;
    const char16_t letter = lowerCase(typed);
    // Starts one past current and stops on coming round to it, so typing the same letter again
    // walks through the countries that share it. From the last position the search goes on at 0.
    for (int32_t p = current == kLastPosition ? 0 : current + 1; p != current; p = p == kLastPosition ? 0 : p + 1) {
        if (lowerCase(CountryTable::get(countryOrder[size_t(p)]).code[0]) == letter) return p;
    }
    return current;
}

Vector3 OptionList::globeVector(float latitude, float longitude) {
    // Degrees become radians: longitude 90 is a yaw of -pi/2, latitude 45 a pitch of pi/4. A
    // rotation keeps the length, so the result is a unit vector.
    const Matrix4 turn = matrixRotationYawPitchRoll(-(longitude / 180) * kPi, (latitude / 90) * kPi / 2, 0);
    return vec3TransformCoord(Vector3(0, 0, -1), turn);
}

void OptionList::tick(double time, double dt) {
    OptionItem::tick(time, dt);
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (bHovered && input && input->typedChar != 0) {
        *value = findByLetter(*value, input->typedChar);
        // Counts as a click even when no code matches; the current country is then stored again.
        bClicked = true;
    }
    if (bClicked) storeCountry();
}

void OptionList::storeCountry() {
    Global* global = getGlobal();
    if (!global || *value < 0 || *value > kLastPosition) return;
    const CountryRecord& country = CountryTable::get(countryOrder[size_t(*value)]);
    GameConfiguration& configuration = global->gameConfiguration;
    // Two code bytes, the rest of the field zero.
    configuration.countryCode[0] = uint8_t(country.code[0]);
    configuration.countryCode[1] = uint8_t(country.code[1]);
    configuration.countryCode[2] = 0;
    configuration.countryCode[3] = 0;
    const Vector3 direction = globeVector(country.latitude, country.longitude);
    configuration.countryVector[0] = direction.x;
    configuration.countryVector[1] = direction.y;
    configuration.countryVector[2] = direction.z;
}

void OptionList::renderValue(const Vector3& at) {
    if (*value < 0 || *value > kLastPosition) return;
    const int32_t record = countryOrder[size_t(*value)];
    const CountryRecord& country = CountryTable::get(record);
    const Language* language = qel ? qel->pLanguage : nullptr;
    // The names follow the table's record order, so the offset is the record number, not the list
    // position.
    const std::u16string name =
        language ? language->getText(static_cast<TextId>(static_cast<int32_t>(TextId::COUNTRYNONE) + record)) : u"";
    const std::u16string text = format(u"%s (%s)", std::u16string(country.code), name);
    drawValueText(text, at, getTextFitScale(text));
}
