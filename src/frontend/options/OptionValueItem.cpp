/*
 * Shows a text in place of the number the base row steps. getLabel picks the source by
 * labelTextBase, and renderValue measures that text and draws it shrunk to the frame.
 */
#include "frontend/options/OptionValueItem.h"

#include "engine/foundation/core/Qel.h"
#include "language/Language.h"

OptionValueItem::OptionValueItem(float x, float y, float z, int32_t* value, int32_t minimum, int32_t maximum,
                                 int32_t labelTextBase, const std::u16string& caption, const std::u16string& hint)
    : OptionItem(x, y, z, value, minimum, maximum, 1, caption, hint), labelTextBase(labelTextBase) {}

OptionValueItem::OptionValueItem(float x, float y, float z, int32_t* value, int32_t minimum, int32_t maximum,
                                 const std::vector<std::u16string>* labels, const std::u16string& caption,
                                 const std::u16string& hint)
    : OptionItem(x, y, z, value, minimum, maximum, 1, caption, hint), labels(labels) {}

std::u16string OptionValueItem::getLabel(int32_t v) const {
    // Zero marks the list form, so a row built on identifiers needs a base other than 0. Value 2
    // then shows identifier labelTextBase + 2, and the row's bounds must stay within the run of
    // texts.
    if (labelTextBase != 0) {
        const Language* language = qel ? qel->pLanguage : nullptr;
        return language ? language->getText(static_cast<TextId>(labelTextBase + v)) : u"";
    }
    if (!labels || v < 0 || size_t(v) >= labels->size()) return u"";
    return (*labels)[size_t(v)];
}

void OptionValueItem::renderValue(const Vector3& at) {
    const std::u16string label = getLabel(*value);
    drawValueText(label, at, getTextFitScale(label));
}
