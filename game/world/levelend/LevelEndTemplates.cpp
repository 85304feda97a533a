// Rows are a band of three chests across the road in the row's colour band, the
// multiplier label beside them; the trophy is a gold cup above the best row; the
// reward area is a wide violet plate behind the last row.
#include "game/world/levelend/LevelEndTemplates.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/Road.h"
#include "game/world/boxes/LevelEndMoney.h"
#include "game/world/levelend/LevelEnd.h"
#include "kit/components/TriggerListener.h"

namespace Game {

namespace {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;
using Tags = Game::GlobalVariables;
using namespace parts;

const Color kChestColor{0.85f, 0.55f, 0.95f, 1.f};
const Color kMoneyColor{0.45f, 1.f, 0.45f, 1.f};
const Color kGold{1.f, 0.82f, 0.2f, 1.f};

constexpr int kBlocksPerRow = 3;
// The blocks share the road from -HalfWidth to +HalfWidth equally: a half width of 3 would make
// each block 2 wide.
constexpr float kBlockWidth = 2 * RoadLayout::HalfWidth / kBlocksPerRow;

// Builds one block under `row` and wires it in both directions: the block receives pointers to its
// label, bursts and money, and its player listener is appended to `part`. The LevelEndPart must
// therefore exist before its blocks are built.
LevelEndObject* BuildBlock(Scene& s, Transform* row, float x, LevelEndPart& part) {
    GameObject* go = Node(s, row, "LevelEndObject", {x, 0, 0});
    go->SetTag(std::string(Tags::TagLevelEndObject));
    // Taking 0.1 off the width leaves a gap between neighbours. Mesh and trigger share this size,
    // so a projectile registers where the block is drawn.
    const Vector3 size{kBlockWidth - 0.1f, 1.4f, 1.f};
    AddStandingMesh(*go, BuiltinMesh::Cube, size, kChestColor);
    AddStandingTrigger(*go, size);
    auto* block = go->AddComponent<LevelEndObject>();
    go->AddComponent<LevelEndObjectCollision>()->_levelEndObject = block;
    // Each block carries its own player listener, so the row can be reached through whichever of
    // its blocks the player runs into.
    auto* reach = ListenFor(*go, {Tags::TagPlayer});
    part._triggerListeners.push_back(reach);
    block->_countText = Label(s, &go->transform(), "Label", {0, 1.9f, -0.6f}, 0.5f, kLabelColor);
    block->_hitParticle = AddBurst(s, &go->transform(), kLabelColor, "Hit");
    block->_chestDollarParticle = AddBurst(s, &go->transform(), kMoneyColor, "Dollar");
    GameObject* money = Node(s, &go->transform(), "LevelEndMoney", {0, 0.5f, 0});
    money->SetTag(std::string(Tags::TagLevelEndMoney));
    AddStandingMesh(*money, BuiltinMesh::Cube, {0.8f, 0.08f, 0.4f}, kMoneyColor);
    auto* m = money->AddComponent<LevelEndMoney>();
    m->_collider = AddStandingTrigger(*money, {1.f, 0.6f, 0.8f}, false);
    block->_levelEndMoney = m;
    return block;
}

// Serves as the build function of the row prefab, so it sets up only what all rows have in common.
// Hit count, index and money arrive later through LevelEndPart::InitData.
GameObject* BuildRow(Scene& s, Transform* parent) {
    GameObject* go = Node(s, parent, "LevelEndPart");
    auto* part = go->AddComponent<LevelEndPart>();
    for (int i = 0; i < kBlocksPerRow; ++i) {
        // Centre of block i: with a half width of 3 the blocks stand at x = -2, 0 and 2.
        const float x = -RoadLayout::HalfWidth + kBlockWidth * (float(i) + 0.5f);
        part->_levelEndObjects.push_back(BuildBlock(s, &go->transform(), x, *part));
    }
    GameObject* floor = Node(s, &go->transform(), "Band", {0, 0.01f, 0});
    AddStandingMesh(*floor, BuiltinMesh::Cube, {2 * RoadLayout::HalfWidth + 1.f, 0.02f, 1.6f}, {0.5f, 0.3f, 0.6f, 1.f});
    part->_multiplierTMP = Label(s, &go->transform(), "Label", {RoadLayout::HalfWidth + 0.9f, 0.8f, 0}, 0.8f, kGold);
    // An empty node one unit above the multiplier label, handed out by HighScoreTransform() as the
    // trophy's place on this row.
    part->_highScoreTransform = &Node(s, &go->transform(), "HighScorePoint", {RoadLayout::HalfWidth + 0.9f, 1.8f, 0})->transform();
    return go;
}

} // namespace

LevelEnd* BuildLevelEnd(Scene& s, GameObject& levelEndObject) {
    auto* end = levelEndObject.AddComponent<LevelEnd>();
    // Only the recipe is stored; no row exists when BuildLevelEnd returns.
    end->_rowTemplate = std::make_shared<const engine::Prefab>(engine::Prefab{"LevelEndPart", BuildRow});

    GameObject* trophy = Node(s, &levelEndObject.transform(), "HighScore");
    AddStandingMesh(*trophy, BuiltinMesh::Cylinder, {0.6f, 0.5f, 0.6f}, kGold);
    GameObject* cup = Node(s, &trophy->transform(), "Cup", {0, 0.5f, 0});
    AddStandingMesh(*cup, BuiltinMesh::Sphere, Vector3(0.9f), kGold);
    // The cup is a child of the trophy, so this one switch hides both until the marker is
    // activated.
    trophy->SetActive(false);
    end->_highScore = trophy;

    GameObject* area = Node(s, &levelEndObject.transform(), "LevelEndRewardArea");
    area->SetTag(std::string(Tags::TagLevelEndReward));
    AddStandingMesh(*area, BuiltinMesh::Cube, {2 * RoadLayout::HalfWidth, 1.5f, 3.f}, {0.55f, 0.35f, 0.95f, 1.f});
    // The trigger covers the plate's footprint but is twice its height, 3 against 1.5.
    AddStandingTrigger(*area, {2 * RoadLayout::HalfWidth, 3.f, 3.f});
    area->AddComponent<LevelEndRewardArea>();
    end->_rewardArea = area;
    return end;
}

} // namespace Game
