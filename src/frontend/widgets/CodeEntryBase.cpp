/*
 * Gives the text entry a null wide target, so its commit writes nothing and the fixed field takes
 * the text here; a null field is skipped.
 */
#include "frontend/widgets/CodeEntryBase.h"

CodeEntryBase::CodeEntryBase(float x, float y, float z, FixedString<32>* fixedTarget, uint32_t maxLength,
                             const std::u16string& caption, const std::u16string& hint)
    : TextEntry(x, y, z, nullptr, maxLength, caption, hint), fixedTarget(fixedTarget) {
    if (fixedTarget) text = fixedTarget->getText();
}

void CodeEntryBase::commit() {
    TextEntry::commit();
    if (fixedTarget) fixedTarget->assign(text);
}
