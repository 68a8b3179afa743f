/*
 * Holds one unowned pointer to the installed language's answers and forwards each question to it,
 * or gives the English answer while the pointer is null.
 */
#include "engine/media/LanguageServices.h"

namespace {
const LanguageServices* installedServices = nullptr;
}

void setLanguageServices(const LanguageServices* services) {
    installedServices = services;
}

std::u16string_view currentCodePageText() {
    return installedServices ? installedServices->getCodePageText() : u"1252";
}

std::u16string_view currentCompositeCharsText() {
    return installedServices ? installedServices->getCompositeCharsText() : u"Yes";
}

bool currentReadsRightToLeft() {
    return installedServices ? installedServices->isRightToLeft() : false;
}
