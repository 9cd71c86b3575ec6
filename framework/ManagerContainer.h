// ManagerContainer: the one object that outlives scenes. The start-up hook creates it from
// its template before the first scene; it keeps itself across scene loads when it starts.
#pragma once

#include "framework/SingletonComponent.h"

class ManagerContainer : public SingletonComponent<ManagerContainer> {
public:
    void Awake() override;
    void Start() override;
};
