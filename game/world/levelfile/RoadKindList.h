#pragma once
// Every road kind, once: X(kind, number, Record, builder, marker, variant, reach, family)
//
//   kind     the enumerator and the template's name
//   number   stored in the level file; never reused or changed
//   Record   the record class (declared beside the component); NoRecord for a kind
//            that is never stored on its own
//   builder  the template builder, beside the component
//   marker   Carries(C): an authoring object carrying C is this kind; Holds(C): the
//            same, and the kind's record saves the markers below it; Marks(f): the
//            component's own check f; NoMarker: reached only by refining the family
//   variant  the component's type value for the kind (0 when it has none), checked
//            against its enumeration with GR_ROAD_VARIANT beside the component
//   reach    how a projectile's hit reaches it (ShotReach)
//   family   the family the writer refines it in (GR_ROAD_FAMILIES), or Alone
//
// Kind 0 (None) is no road kind and stands outside the list. The component's .cpp
// defines the row's linked parts with the macros of RoadKindParts.h.
#define GR_ROAD_KINDS(X)                                                                                           \
    X(Gates, 1, GatesSL, BuildGates, Holds(Gates), 0, None, Alone)                                                 \
    X(Gate_FireRate, 2, GateSL, BuildGate, Carries(Gate), 1, OwnTrigger, Gates)                                    \
    X(Gate_FireRange, 3, GateSL, BuildGate, NoMarker, 2, OwnTrigger, Gates)                                        \
    X(Gate_Stairs, 4, GateStairSL, BuildStairsGate, NoMarker, 7, OwnTrigger, Gates)                                \
    X(Gate_DoubleGun, 5, GateSL, BuildGate, NoMarker, 5, OwnTrigger, Gates)                                        \
    X(Gate_DoubleShoot, 6, GateSL, BuildGate, NoMarker, 3, OwnTrigger, Gates)                                      \
    X(Gate_TripleShoot, 7, GateSL, BuildGate, NoMarker, 4, OwnTrigger, Gates)                                      \
    X(Gate_Gold, 8, GateSL, BuildGate, NoMarker, 6, OwnTrigger, Gates)                                             \
    X(EnemyGun, 9, EnemyGunmanSL, BuildEnemyGunman, Carries(EnemyGunman), 0, Target, Alone)                        \
    X(Collectable_Cylinder_10, 10, CollectableCylinderSL, BuildCylinder, Carries(CollectableRuloController), 1,    \
      Target, Cylinders)                                                                                           \
    X(Collectable_Cylinder_20, 11, CollectableCylinderSL, BuildCylinder, NoMarker, 2, Target, Cylinders)           \
    X(Collectable_Cylinder_50, 12, CollectableCylinderSL, BuildCylinder, NoMarker, 3, Target, Cylinders)           \
    X(Collectable_Capacity, 13, CollectableCapacitySL, BuildCapacity, Carries(CollectableCapacity), 0, Target,     \
      Alone)                                                                                                       \
    X(Collectable_Fracture, 14, CollectableFractureSL, BuildFracture, Carries(CollectableFracture), 0, Target,     \
      Alone)                                                                                                       \
    X(Collectable_Bullet, 15, CollectableBulletSL, BuildRoadBullet, Carries(BulletCollectable), 0, Target, Alone)  \
    X(MiniGameManager, 16, MiniGameManagerSL, BuildMiniGameManager, Carries(MiniGameManager), 0, None, Alone)      \
    X(MiniGamePrefab, 17, NoRecord, BuildMiniGame, NoMarker, 0, None, Alone)                                       \
    X(Barrel, 18, ExplosiveBarrelSL, BuildBarrel, Carries(ExplosiveBarrel), 0, Target, Alone)                      \
    X(AmmoBox, 19, AmmoBoxSL, BuildAmmoBox, Carries(CollectableAmmoBox), 0, OwnTrigger, Alone)                     \
    X(Thief, 20, ThiefSL, BuildThief, Carries(ThiefController), 0, Target, Alone)                                  \
    X(DoubleGateGun, 21, MultiplyBulletSL, BuildTurret, Carries(MultiplyBullet), 1, OwnTrigger, Turrets)           \
    X(MultiGearGun, 22, MultiplyBulletSL, BuildTurret, NoMarker, 2, OwnTrigger, Turrets)                           \
    X(DoubleGateGunCross, 23, MultiplyBulletSL, BuildTurret, NoMarker, 3, OwnTrigger, Turrets)                     \
    X(ShootBlock, 24, ShootBlockSL, BuildShootBlock, Holds(ShootBlock), 0, Target, Alone)                          \
    X(CollectableGameBox, 25, CollectableGameBoxSL, BuildMoneyBox, Carries(CollectableGameBox), 0, OwnTrigger,     \
      Alone)                                                                                                       \
    X(Obstacle_Hammer, 26, ObstacleSL, BuildObstacle, Marks(CarriesStandingObstacle), 1, OwnTrigger, Obstacles)    \
    X(Obstacle_Tolvek, 27, ObstacleSL, BuildObstacle, NoMarker, 2, OwnTrigger, Obstacles)                          \
    X(Obstacle_Guillotine, 28, ObstacleSL, BuildObstacle, NoMarker, 3, OwnTrigger, Obstacles)                      \
    X(Obstacle_Mace, 29, ObstacleSL, BuildObstacle, NoMarker, 4, OwnTrigger, Obstacles)                            \
    X(Obstacle_PressMachine, 30, ObstacleSL, BuildObstacle, NoMarker, 5, OwnTrigger, Obstacles)                    \
    X(Obstacle_Saw, 31, ObstacleSL, BuildObstacle, NoMarker, 6, OwnTrigger, Obstacles)                             \
    X(Obstacle_Saw2, 32, ObstacleSL, BuildObstacle, NoMarker, 7, OwnTrigger, Obstacles)                            \
    X(Obstacle_Slower, 33, SlowerSL, BuildSlower, Carries(Slower), 0, None, Alone)                                 \
    X(Obstacle_Spike, 34, ObstacleSL, BuildObstacle, NoMarker, 9, OwnTrigger, Obstacles)                           \
    X(Obstacle_Weight, 35, ObstacleSL, BuildObstacle, NoMarker, 10, OwnTrigger, Obstacles)                         \
    X(Obstacle_WreckingBall, 36, ObstacleSL, BuildObstacle, NoMarker, 11, OwnTrigger, Obstacles)                   \
    X(CenteredRotatingPlatform, 37, CenteredRotatingPlatformSL, BuildCenteredRotatingPlatform,                     \
      Holds(CenteredRotatingPlatform), 0, None, Alone)                                                             \
    X(RiserPlatform, 38, RiserPlatformSL, BuildRiserPlatform, Holds(RiserPlatform), 0, Target, Alone)              \
    X(Jumper, 39, JumperSL, BuildJumper, Carries(Jumper), 1, None, Jumpers)                                        \
    X(Jumper1, 40, JumperSL, BuildJumper, NoMarker, 2, None, Jumpers)                                              \
    X(Jumper2, 41, JumperSL, BuildJumper, NoMarker, 3, None, Jumpers)                                              \
    X(RotatingPlatform, 42, RotatingPlatformSL, BuildRotatingPlatform, Holds(RotatingPlatform), 0, None, Alone)    \
    X(Obstacle_MovingMace, 43, MovingObstacleMaceSL, BuildMovingMace, Carries(MovingObstacleMace), 4, OwnTrigger,  \
      Alone)                                                                                                       \
    X(MoneyDollar, 44, MoneySL, BuildMoneyDollar, Carries(Money), 0, None, Alone)                                  \
    X(CalendarLevelEnd, 45, CalendarLevelEndSL, BuildCalendarLevelEnd, Carries(CalendarLevelEnd), 0, None, Alone)  \
    X(LevelEndBoss, 46, LevelEndBossSL, BuildLevelEndBoss, Carries(LevelEndBossController), 0, Target, Alone)

// The families of kinds that share a component and differ by its type value:
// F(family, none, unknown), the refusals for a value 0 and for a value no row has
// (empty: 0 is like any other value / an unknown value is the kind None). The
// component's .cpp reads the value with GR_ROAD_FAMILY.
#define GR_ROAD_FAMILIES(F)                                                                                        \
    F(Gates, "", "")                                                                                               \
    F(Cylinders, "Rulo type is NONE!:None", "Rulo type has no VARIABLES!")                                         \
    F(Turrets, "", "Rulo type has no VARIABLES!")                                                                  \
    F(Obstacles, "", "Obstacle type has no VARIABLES!")                                                            \
    F(Jumpers, "Jumper type is NONE!:None", "Jumper type has no VARIABLES!")
