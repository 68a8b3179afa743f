#pragma once
// An option row that shows a text for each value instead of the number: either the current language's
// text of a run of text identifiers (the first value's identifier plus the value) or an element of a list
// of texts its creator owns.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/options/OptionItem.h"

class OptionValueItem : public OptionItem {
public:
    // Value v shows the text of identifier labelTextBase + v; steps of 1.
    OptionValueItem(float x, float y, float z, int32_t* value, int32_t minimum, int32_t maximum,
                    int32_t labelTextBase, const std::u16string& caption, const std::u16string& hint);
    // Value v shows element v of *labels (which must outlive the row); steps of 1.
    OptionValueItem(float x, float y, float z, int32_t* value, int32_t minimum, int32_t maximum,
                    const std::vector<std::u16string>* labels, const std::u16string& caption,
                    const std::u16string& hint);
    ~OptionValueItem() override = default;

    // The label of the current value, shrunk to fit the frame and centred on at.
    void renderValue(const Vector3& at) override;

    // The text value v shows; the empty text for a value outside the list.
    std::u16string getLabel(int32_t v) const;

    int32_t labelTextBase = 0;                              // 0: the list gives the texts
    const std::vector<std::u16string>* labels = nullptr;  // not owned
};
