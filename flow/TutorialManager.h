// The first-play checklist. Not built yet: the meter asks it whether the tutorial is running,
// and a missing tutorial never is. Tests may set `instance`.
#pragma once

class TutorialManager {
public:
    static inline TutorialManager* instance = nullptr;
    static TutorialManager* Instance() { return instance; }
    virtual ~TutorialManager() = default;
    virtual bool IsPlayingTutorial() const { return false; }
};
