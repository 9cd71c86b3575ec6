// The game's shared enumerations. Data assets, scene data and the save file store them as
// numbers, so every number here is fixed, gaps included; never renumber or reuse one.
// Each enumeration (except the HitType bit mask) has a name table, so authored data may name
// a value ("Explosion_M") or give its number; a name or number outside the table is a data error.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/data/Schema.h"

#define ANTLER_ENUM_VALUE(name, number) name = number,
#define ANTLER_ENUM_ENTRY(name, number) std::pair<std::string_view, Self>{#name, Self::name},
// Declares `enum class E : int` from a list of X(name, number) and its name table.
#define ANTLER_ENUM(E, LIST)                                                                  \
    enum class E : int { LIST(ANTLER_ENUM_VALUE) };                                           \
    template <>                                                                               \
    struct engine::EnumNames<E> {                                                             \
        using Self = E;                                                                       \
        static constexpr std::string_view typeName = #E;                                      \
        static constexpr auto entries = std::to_array<std::pair<std::string_view, Self>>({LIST(ANTLER_ENUM_ENTRY)}); \
    };

// The deer's state.
#define ANTLER_DSTATE(X) X(Normal, 0) X(Ragdoll, 1) X(Ride, 2) X(Grab, 3) X(Human, 4) X(Photo, 5) X(Dead, 6)
ANTLER_ENUM(DSTATE, ANTLER_DSTATE)

// The city's era; each era is its own scene.
#define ANTLER_ERATYPE(X) X(Normal, 0) X(Future, 1) X(BossDeer, 2) X(Space, 3)
ANTLER_ENUM(EraType, ANTLER_ERATYPE)

// E is the calm start, S the highest.
#define ANTLER_DISASTERLEVEL(X) X(E, 0) X(D, 1) X(C, 2) X(B, 3) X(A, 4) X(S, 5)
ANTLER_ENUM(DisasterLevel, ANTLER_DISASTERLEVEL)

// The city's zones; the current one is saved under "CurrentZoneType".
#define ANTLER_ZONETYPE(X)                                                                               \
    X(Other, 0) X(Othello, 1) X(EnemyEditor, 2) X(BossDog, 3) X(Bread, 4) X(TimeTravel, 5) X(AnimalPuzzle, 6) \
    X(BossDeer, 7) X(ShowingFlight, 8) X(ShowingBoots, 9) X(ShowingLA, 10)
ANTLER_ENUM(ZoneType, ANTLER_ZONETYPE)

// The city's cut-scenes. 7 and 10 are unused.
#define ANTLER_PLAYABLETYPE(X)                                                                              \
    X(Other, 0) X(Robo, 1) X(Gun, 2) X(BossDog, 3) X(Bread, 4) X(AKIRA, 5) X(TimeTravel, 6) X(BossDeerStand, 8) \
    X(BossDeerEnd, 9) X(SpaceEnd, 11)
ANTLER_ENUM(PlayableType, ANTLER_PLAYABLETYPE)

// The deer's attack kinds; the number indexes the attack table.
#define ANTLER_DATTACKTYPE(X)                                                                                \
    X(Other, 0) X(Foot, 1) X(Beam, 2) X(Beam_Big, 3) X(Car_Tackle, 4) X(Human_Tackle, 5) X(Horse_Tackle, 6)      \
    X(Horse_Attack, 7) X(ChainSaw, 8) X(Truck_Tackle, 9) X(DesertEagle, 10) X(AK47, 11) X(FishWater, 12)         \
    X(Grenade, 13) X(RabbitGun, 14) X(SubMachineGun, 15) X(RoboGun, 16) X(PunchRuch, 17) X(PunchFinish, 18)      \
    X(Katana, 19) X(LightSaber, 20) X(Revolver, 21) X(P01, 22) X(GLA01, 23) X(GAT01, 24) X(SG01, 25) X(FT01, 26) \
    X(DMR01, 27) X(SMG02, 28) X(LMG01, 29) X(Rocketpods, 30) X(EG01, 31) X(Car_Tackle_Future, 32) X(Shot1, 33)   \
    X(Shot2, 34)
ANTLER_ENUM(DAttackType, ANTLER_DATTACKTYPE)

// Equipment and pick-up kinds; a list of them is saved under "EquipedItemIndex". Key is a
// collectable, never equipped.
#define ANTLER_DEQUIPTYPE(X)                                                                                  \
    X(Other, 0) X(Chainsaw, 1) X(DesertEagle, 2) X(AK47, 3) X(MiniGun, 4) X(Remington, 5) X(Rpg, 6)               \
    X(RocketPods, 7) X(Grenade, 8) X(RabbitGun, 9) X(SubMachineGun, 10) X(Revolver, 11) X(Boots, 12) X(P01, 13)   \
    X(GLA01, 14) X(GAT01, 15) X(SG01, 16) X(FT01, 17) X(DMR01, 18) X(SMG02, 19) X(LMG01, 20) X(LA, 21)             \
    X(FlightUnit, 22) X(EG01, 23) X(Juke, 24) X(NoDamage, 25) X(MaxPower, 26) X(Key, 27)
ANTLER_ENUM(DEquipType, ANTLER_DEQUIPTYPE)

// Gun kinds: choose the projectile template, the pool and the gun effects.
#define ANTLER_GUNTYPE(X)                                                                                      \
    X(Other, 0) X(DesertEagle, 1) X(AK47, 2) X(RabbitGun, 3) X(FishWater, 4) X(Grenade, 5) X(SubMachineGun, 6)     \
    X(RoboGun, 7) X(Revolver, 8) X(P01, 9) X(GLA01, 10) X(GAT01, 11) X(SG01, 12) X(FT01, 13) X(DMR01, 14)          \
    X(SMG02, 15) X(LMG01, 16) X(Rocketpods, 17) X(LA, 18) X(EG01, 19) X(Shot1, 20) X(Shot2, 21)
ANTLER_ENUM(GunType, ANTLER_GUNTYPE)

// Visual effect kinds; the number indexes the effect table.
#define ANTLER_EFFECTTYPE(X)                                                                                   \
    X(Foot, 0) X(BlowOff_Car, 1) X(HumanAttack, 2) X(AntlersStuck, 3) X(Explosion_S, 4) X(Explosion_M, 5)          \
    X(Explosion_L, 6) X(EnemyAttack, 7) X(CowSummon_Red, 8) X(CowSummon_Blue, 9) X(None, 10)                       \
    X(Explosion_Grenade, 11) X(Ricochet_Normal, 12) X(Ricochet_Rabbit, 13) X(FlyEffect, 14) X(Ricochet_Robo, 15)   \
    X(PunchFinish, 16) X(LightSaber, 17) X(LightningExplosion, 18) X(Shot1, 19) X(Shot2, 20) X(SheepSummon, 21)
ANTLER_ENUM(EffectType, ANTLER_EFFECTTYPE)

// Enemy kinds; the number indexes the enemy table and keys the saved opponent counts.
#define ANTLER_ENEMYTYPE(X)                                                                                     \
    X(Other, 0) X(Sheep, 1) X(Car_Panda, 2) X(Rabbit, 3) X(Koala_Big, 4) X(TVMAN, 5) X(Cow_Big, 6) X(Elephant, 7)   \
    X(Dunkleosteus, 8) X(CivilMale, 9) X(CivilFemale, 10) X(Horse, 11) X(Zebra, 12) X(BossDog, 13)                  \
    X(SheepMuscle, 14) X(Eel, 15) X(Koala_Big_Future, 16) X(Cow_Big_Future, 17) X(BigSaru, 18)                      \
    X(Koala_Big_Future_Mini, 19) X(Car_Panda_2, 20) X(Rabbit_2, 21) X(Deer_Future, 22) X(You_Sheep, 23)             \
    X(You_Sheep_Muscle, 24) X(You_Bear, 25) X(You_Walker, 26) X(You_Koala, 27) X(You_Saru, 28)                      \
    X(You_Deer_Future, 29) X(You_Dog, 30) X(Horse_Big, 31)
ANTLER_ENUM(EnemyType, ANTLER_ENEMYTYPE)

// Kinds of ridden thing.
#define ANTLER_VEHICLETYPE(X) \
    X(Car, 0) X(Dragon, 1) X(Cow, 2) X(Other, 3) X(Raccoon, 4) X(Zebra, 5) X(Horse, 6) X(Train, 7) X(Robo, 8)
ANTLER_ENUM(VehicleType, ANTLER_VEHICLETYPE)

// Parked city vehicles; the number indexes the drivable templates.
#define ANTLER_CITYVEHICLETYPE(X)                                                                            \
    X(Other, 0) X(Bike_Bike, 1) X(Bike_Scooter, 2) X(Car_Bus, 3) X(Car_CargoTruck, 4) X(Car_Large, 5)           \
    X(Car_Small, 6) X(Car_Truck, 7) X(Car_Van, 8) X(Plane_Ground_Jet, 9) X(Plane_Propellor, 10) X(Tram, 11)      \
    X(Cow_Milk, 12) X(Cow_VR, 13) X(Robo, 14) X(AKIRA, 15)
ANTLER_ENUM(CityVehicleType, ANTLER_CITYVEHICLETYPE)

// Advert rewards.
#define ANTLER_REWARDTYPE(X) X(Treasure, 0) X(Equip, 1)
ANTLER_ENUM(RewardType, ANTLER_REWARDTYPE)

// Achievement identifiers.
#define ANTLER_ACHVTYPE(X)                                                                                    \
    X(Other, 0) X(I_am_Vorrel, 1) X(Self_sacrifice, 2) X(_13th_Deer, 3) X(The_Trudeer_Show, 4) X(Like_a_Truck, 5) \
    X(Dunkleosteus, 6) X(Town_Musicians_of_Bremen, 7) X(Big_Time_Monkey, 8) X(Deer_hunting, 9)                    \
    X(Counting_Sheep, 10) X(Dead_or_Deer, 11) X(God_Disguised_as_a_Cow, 12) X(Kept_You_Waiting, 13)               \
    X(Rhinosaber, 14) X(The_Divine_Move, 15) X(Genius, 16) X(_100_BEEF, 17)
ANTLER_ENUM(ACHVType, ANTLER_ACHVTYPE)

// Mode of a civilian's or an enemy's navigation agent.
#define ANTLER_AGENTMODE(X) X(Idle, 0) X(Escape, 1) X(Attack, 2) X(Follow, 3) X(Greet, 4) X(Dance, 5)
ANTLER_ENUM(AgentMode, ANTLER_AGENTMODE)

// City residents, also the kinds of the deer's bait.
#define ANTLER_NPCTYPE(X) X(Rabbit, 0) X(Penguin, 1) X(Human, 2) X(Elephant, 3) X(Hippo, 4) X(Cow, 5) X(Panda, 6)
ANTLER_ENUM(NPCType, ANTLER_NPCTYPE)

// Emotion icons over a head.
#define ANTLER_EMOTIONTYPE(X) X(Trouble, 0) X(Cry, 1) X(Love, 2) X(Question, 3) X(Shock, 4) X(Dead, 5) X(Food, 6)
ANTLER_ENUM(EmotionType, ANTLER_EMOTIONTYPE)

// A city resident's daily routine.
#define ANTLER_CHARACTERSTATE(X)                                                                          \
    X(None, 0) X(GoSchool, 1) X(GoMyDesk, 2) X(InClass, 3) X(GoLunch, 4) X(AfterSchool, 5) X(Sumo, 6) X(Soccer, 7) \
    X(GoShopping, 8) X(Idle, 9)
ANTLER_ENUM(CharacterState, ANTLER_CHARACTERSTATE)

// What the human form holds.
#define ANTLER_GRABTYPE(X) X(Other, 0) X(Katana, 1) X(Lightsaber, 2)
ANTLER_ENUM(GrabType, ANTLER_GRABTYPE)

// Who may press a keyed floor switch; Other: anything.
#define ANTLER_SWITCHKEYTYPE(X) X(Other, 0) X(Deer, 1) X(Cow, 2) X(Rhino, 3) X(Dog, 4)
ANTLER_ENUM(SwitchKeyType, ANTLER_SWITCHKEYTYPE)

// The controller layout shown.
#define ANTLER_CTRLTYPE(X) X(KEYBOARD, 0) X(XBOX, 1) X(PS4, 2)
ANTLER_ENUM(CTRLType, ANTLER_CTRLTYPE)

// The rows of the settings screen, in declaration order; Volume_SE is 7 although it comes
// before Language (5) and Vibration (6).
#define ANTLER_SETTINGTYPE(X)                                                                            \
    X(CameraSpeed, 0) X(CameraInverse_X, 1) X(CameraInverse_Y, 2) X(Volume, 3) X(Volume_BGM, 4) X(Volume_SE, 7) \
    X(Language, 5) X(Vibration, 6) X(UpdateTranslation, 8) X(Debug, 9) X(ResolutionIndex, 10) X(FullScreen, 11) \
    X(CameraDistance, 12) X(WaterReflection, 13) X(LowLoadMode, 14)
ANTLER_ENUM(SettingType, ANTLER_SETTINGTYPE)

// Bit flags naming the body part that carries an attack collider; a mask may combine several,
// so data gives it as a number.
enum class HitType : int { Other = 0, LEFT_HAND = 1, RIGHT_HAND = 2, LEFT_LEG = 4, RIGHT_LEG = 8, HEAD = 16 };

// True when `mask` contains the flag of `part`.
constexpr bool HasHitType(int mask, HitType part) { return (mask & static_cast<int>(part)) != 0; }

// The dog boss: an arm's state, and which part of the dog a hit box is (there is no 1).
#define ANTLER_BOSSDOGARMSTATE(X) X(Normal, 0) X(CarBroken, 1) X(ArmBroken, 2)
ANTLER_ENUM(BossDogArmState, ANTLER_BOSSDOGARMSTATE)
#define ANTLER_BOSSDOGHITTYPE(X) X(Other, 0) X(Sheep, 2) X(Dog, 3) X(PoliceCarR, 4) X(PoliceCarL, 5)
ANTLER_ENUM(BossDogHitType, ANTLER_BOSSDOGHITTYPE)

#undef ANTLER_ENUM_VALUE
#undef ANTLER_ENUM_ENTRY
#undef ANTLER_ENUM
