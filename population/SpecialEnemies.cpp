/*
 * Registers TVMan itself and leaves the sheep and koalas to their own functions, which also cover
 * animator state behaviours such as SheepMissileState.
 */
#include "population/SpecialEnemies.h"

#include "engine/data/ComponentRegistry.h"
#include "population/KoalaBeam.h"
#include "population/KoalaGraphBehaviours.h"
#include "population/SheepMissile.h"
#include "population/SheepMuscle.h"
#include "population/TVMan.h"

void RegisterSpecialEnemyComponents() {
    engine::ComponentRegistry::Register<TVMan>("TVMan");
    RegisterSheepMuscleComponents();
    RegisterSheepMissileComponents();
    RegisterKoalaComponents();
    RegisterKoalaGraphBehaviours();
}
