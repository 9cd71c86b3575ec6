// The special enemy kinds: the TV man, the muscle sheep and its homing sheep, the beam koalas.
#pragma once

void RegisterSpecialEnemyComponents();
