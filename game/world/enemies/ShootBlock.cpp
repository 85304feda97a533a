/*
 * Turns a share of the level's block budget into hit points and shows them as height and colour.
 * Start works out the budget and the share, then places and paints the block at once; each Hit
 * lowers the points and starts new tweens towards the matching height and colour. When the move
 * that follows the last point completes, OnSunk releases the money and switches the block off. The
 * percentage must be set before Start, and _inert and _gone close the block to further hits.
 */
#include "game/world/enemies/ShootBlock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/enemies/EnemyTemplates.h"
#include "game/world/enemies/ShootBlockData.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/money/Money.h"
#include "kit/components/TriggerListener.h"
#include "kit/shell/LevelManager.h"

namespace Game {

namespace {
const ShootBlockData& BuiltInData() {
    // Built on the first call and kept from then on, so the references handed out stay valid.
    static const ShootBlockData data = ShootBlockData::Default();
    return data;
}
} // namespace

float ShootBlock::Height(int c) const {
    // The scale is the level's whole budget, not this block's own total, so a block with a smaller
    // share starts lower. With a budget of 200, a _minYPos of -1.5 and 50 points, k is 0.25 and
    // the height -1.125. An empty budget would divide by zero and counts as 0 instead.
    const float k = _totalOnLevel == 0 ? 0.f : std::clamp(float(c) / float(_totalOnLevel), 0.f, 1.f);
    return _minYPos - _minYPos * k;
}

void ShootBlock::Start() {
    // Without a bound table the built-in one stands in.
    const ShootBlockData& data = links.shootBlockData ? *links.shootBlockData : BuiltInData();
    if (data.BlockLevelRanges.empty()) {
        _inert = true;
        WarnRecord("ShootBlockSL", *this, "ShootBlockData has no BlockLevelRanges; the block stays inert");
    } else if (data._materials.empty()) {
        WarnRecord("ShootBlockSL", *this, "ShootBlockData has no band materials; the block keeps its colour");
    }
    const int level = links.levelManager ? links.levelManager->GetEndlessLevelIndex() : 1;
    _totalOnLevel = data.GetBlockValByLevel(level);
    // Fractions are dropped: 33 percent of a budget of 50 is 16.5 and gives 16 hit points.
    _totalHP = _currentHP = int(std::floor(float(_totalOnLevelPercentage) / 100.f * float(_totalOnLevel)));
    Paint(_currentHP, false);
    ShowWhole(_healtTMP, _currentHP);
    if (_block) {
        engine::Vector3 p = _block->localPosition();
        p.y = Height(_totalHP);
        _block->SetLocalPosition(p);
    }
    if (_money) _money->IsCollectable = false;
    if (!_inert) _body.Listen(_triggerListener, [this] { OnBodyEnter(); });
}

void ShootBlock::OnDestroy() { _body.Stop(); }

void ShootBlock::Paint(int c, bool tween) {
    if (!_blockMeshRenderer) return;
    const ShootBlockData& data = links.shootBlockData ? *links.shootBlockData : BuiltInData();
    const engine::Color* band = data.BandMaterial(c);
    if (!band) return; // above every range: the colour stays
    engine::MaterialAsset& m = _blockMeshRenderer->material();
    if (!tween) {
        m.SetColor(*band);
        return;
    }
    _colorTween = engine::Tweens::ToColor(m, *band, kColorTime).SetEase(engine::Ease::Linear).SetLink(this);
}

void ShootBlock::Hit(float power, engine::Vector3 pos) {
    if (_inert || _gone) return;
    PlayBurstAt(_hitParticle, pos);
    // The current value is the upper bound, so a hit can never raise the points. With 10 left, a
    // hit of 4 leaves 6 and a hit of 15 leaves 0.
    _currentHP = std::clamp(_currentHP - WholeDamage(power), 0, _currentHP);
    // The running tween has to end first, or it and the one Paint starts would both write the
    // material's colour.
    _colorTween.Kill();
    if (_currentHP == 0 && _healtTMP) _healtTMP->gameObject().SetActive(false);
    Paint(_currentHP, true);
    // The next move starts from wherever the block is now and heads for the height of the current
    // points, so quick hits merge into one descent.
    _moveTween.Kill();
    if (_block)
        _moveTween = engine::Tweens::LocalMoveY(*_block, Height(_currentHP), kSinkSpeed)
                         .SetSpeedBased()
                         .SetEase(engine::Ease::OutBounce)
                         .SetLink(this)
                         .OnComplete([this] {
                             // Read when the move ends, not when it starts: the block goes only if
                             // no points are left by then.
                             if (_currentHP == 0) OnSunk();
                         });
    else if (_currentHP == 0)
        OnSunk();
    ShowWhole(_healtTMP, _currentHP);
}

void ShootBlock::OnSunk() {
    if (_gone) return;
    _gone = true;
    _body.Stop();
    if (_money) {
        // The money changes parent before the block is switched off, since as a child it would
        // vanish with it. Its own tween carries no link to this block, and the pointer is cleared
        // because the dollar no longer belongs here.
        _money->IsCollectable = true;
        engine::Transform& t = _money->transform();
        t.SetParent(links.LevelRoot(*this), true);
        engine::Tweens::LocalMoveY(t, kMoneyHeight, kMoneyTime).SetEase(engine::Ease::OutBounce);
        _money = nullptr;
    }
    gameObject().SetActive(false);
}

void ShootBlock::OnBodyEnter() {
    links.VibrateLight();
    links.ObstacleRule();
    _body.Stop(); // one knock-back per block
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(ShootBlock)
GR_ROAD_RECORD(ShootBlockSL)

void ShootBlockSL::VisitFields(FieldVisitor& v) { v.Int("TotalOnLevelPercentage", TotalOnLevelPercentage); }
// The record holds the percentage, not hit points, so the same block gets tougher or weaker with
// the level's budget.
void ShootBlockSL::OnSave() { TotalOnLevelPercentage = OnMarker<ShootBlock>(Marker()).GetData(); }
void ShootBlockSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<ShootBlock>(*this, obj).SetData(TotalOnLevelPercentage);
}

// ---- the template ----------------------------------------------------------------
// The shoot block: a tall cube coloured by its band.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kBlockColor{0.35f, 0.55f, 1.f, 1.f};

} // namespace

GameObject* BuildShootBlock(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "ShootBlock");
    go->SetTag(std::string(Tags::TagShootBlock));
    AddStandingTrigger(*go, {1.6f, 1.6f, 1.6f});
    auto* block = go->AddComponent<ShootBlock>();
    GameObject* cube = Node(s, &go->transform(), "Block");
    // The cube is 1.5 tall and raised by 0.75, so it stands on its node's origin. Lowered by the
    // same 1.5 at zero points, its top ends level with the ground.
    block->_blockMeshRenderer = AddMesh(*cube, BuiltinMesh::Cube, {1.5f, 1.5f, 1.5f}, kBlockColor, {0, 0.75f, 0});
    block->_block = &cube->transform();
    block->_minYPos = -1.5f;
    // The label hangs on the cube and sinks with it, while the trigger and the money belong to the
    // root and keep their height.
    block->_healtTMP = Label(s, &cube->transform(), "Label", {0, 1.85f, 0}, 0.55f, kLabelColor);
    block->_hitParticle = AddBurst(s, &go->transform(), kBlockColor, "Hit");
    block->_triggerListener = ListenFor(*go, {Tags::TagPlayer});
    block->_money = InnerMoney(s, &go->transform(), {0, 0.2f, 0});
    return go;
}

} // namespace Game
