/*
 * Copies the checker's remaining time into a text on each UpdateMe.
 */
#include "audio/BGMVolumeTimeUI.h"

#include <cstdio>

#include "engine/ui/Text.h"
#include "player/VorrelManager.h"

void BGMVolumeTimeUI::Describe(engine::Schema<BGMVolumeTimeUI>& s) {
    UpdateFromEx::Describe(s);
    s.Field("_TEXT", &BGMVolumeTimeUI::_TEXT);
}

void BGMVolumeTimeUI::Start() {
    if (!dEnemyChecker) {
        if (VorrelManager* hub = VorrelManager::Instance()) dEnemyChecker = hub->DEnemyCheckerScript;
    }
    if (!dEnemyChecker) engine::Destroy(this);
}

void BGMVolumeTimeUI::UpdateMe() {
    // Guards an update that arrives after Start found no checker.
    if (!dEnemyChecker) return;
    if (!_TEXT) _TEXT = owner()->GetComponent<engine::Text>();
    if (engine::Text* text = _TEXT.Get()) text->SetText(Format(dEnemyChecker->RemainTime()));
}

std::string BGMVolumeTimeUI::Format(float remainTime) {
    // The longest finite float takes 46 characters here: 4 for the prefix, 1 for a minus sign, 39
    // digits, and 2 for the decimal part. With the terminator it fits in 48.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "BGM:%.1f", static_cast<double>(remainTime));
    return buffer;
}
