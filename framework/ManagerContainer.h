// ManagerContainer: the one object that outlives scenes. The start-up hook creates it from
// its template before the first scene; it keeps itself across scene loads when it starts.
// It stores the save version when it wakes and resets the per-run keys when the game quits.
#pragma once

#include "framework/SingletonComponent.h"

class ManagerContainer : public SingletonComponent<ManagerContainer> {
public:
    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    static void CheckBug();  // saves VersionKey = the save version
};
