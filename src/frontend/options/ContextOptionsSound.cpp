/*
 * Lays out the sound rows over the fields of the global configuration; a row edits its field in
 * place, so there is nothing to copy back. The sliders and the mute row apply the settings at each
 * click, and closing the page applies them once more for whatever is so far only stored. The rows
 * stand at multiples of the menu's item spacing around the centre.
 */
#include "frontend/options/ContextOptionsSound.h"

#include "frontend/app/Global.h"
#include "frontend/menus/MenuItemBool.h"
#include "frontend/options/MenuItemBoolSetting.h"
#include "frontend/options/OptionPageLayout.h"
#include "frontend/options/OptionSlider.h"
#include "frontend/options/OptionValueItem.h"

namespace {

constexpr int32_t kVolumeSteps = 24;
constexpr float kValueColumn = 64;
constexpr float kSwitchColumn = -39;

}  // namespace

ContextOptionsSound::ContextOptionsSound() {
    OptionPageLayout::setup(*this);
    OptionPageLayout::addTitle(*this, TextId::SOUND);
    // The rows keep the addresses of these fields, so the configuration must stay where it is as
    // long as the page lives.
    GameConfiguration& c = getGlobal()->gameConfiguration;
    const float s = float(itemSpacing);
    // This page keeps its columns for either reading direction: the factor undoes the rows' own mirroring.
    const float values = kValueColumn * xDirection;
    const float switches = kSwitchColumn * xDirection;
    auto text = OptionPageLayout::text;
    // Five rows from 2 * s down to -2 * s keep the block centred. The quality runs over three
    // consecutive texts, ENUMSOUNDQUALITY0 plus 0, 1 or 2.
    OptionPageLayout::addRow(*this, new OptionValueItem(values, 2 * s, 0, &c.soundQuality, 0, 2,
                                                        static_cast<int32_t>(TextId::ENUMSOUNDQUALITY0),
                                                        text(TextId::SOUNDQUALITY), text(TextId::SOUNDQUALITYHINT)));
    OptionPageLayout::addRow(*this, new OptionSlider(values, s, 0, &c.soundVolume, 0, kVolumeSteps,
                                                     text(TextId::SOUNDVOLUME), u""));
    OptionPageLayout::addRow(*this, new OptionSlider(values, 0, 0, &c.musicVolume, 0, kVolumeSteps,
                                                     text(TextId::MUSICVOLUME), u""));
    OptionPageLayout::addRow(*this, new MenuItemBool(switches, -s, 0, OptionPageLayout::flag(c.bInGameMusic),
                                                     text(TextId::INGAMEMUSIC), text(TextId::INGAMEMUSICHINT)));
    OptionPageLayout::addRow(*this, new MenuItemBoolSetting(switches, -2 * s, 0, OptionPageLayout::flag(c.bMuteAudio),
                                                            text(TextId::MUTEAUDIO), text(TextId::MUTEAUDIOHINT)));
    OptionPageLayout::addBackButton(*this);
}

void ContextOptionsSound::onDeactivate(bool closing) {
    ContextMenu::onDeactivate(closing);
    // Only a real close applies the settings; a mere deactivation changes nothing here.
    if (!closing) return;
    if (Global* global = getGlobal()) global->applySettings(-1, -1);
}
