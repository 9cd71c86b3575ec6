// The scene's era. For now only the era itself: the static accessor answers Normal when the
// scene has no era manager.
#pragma once

#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

class EraManager : public SingletonComponent<EraManager> {
public:
    static void Describe(engine::Schema<EraManager>& s);

    static EraType CurrentEra();
    static bool IsTravering();  // a time travel is under way; false without a manager
    static void SetCurrentEra(EraType era);  // changes the scene manager's era when there is one

    EraType _CurrentEra = EraType::Normal;  // set in the scene
    bool _IsTravering = false;               // set when a travel starts (travel comes with eras)
};
