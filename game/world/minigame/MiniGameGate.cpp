/*
 * Runs the gate station, the plain pickups that roll to a station, and a progress bar with levels.
 * FillGate turns a collected value into a number of objects, which Fill creates one by one in a
 * growing row; objects touching a column open its door. When the player enters the trigger, the
 * nearest column is asked, and if its door is open the gate shrinks away the objects in that
 * column's index range. The bar works as a loop of tweens: Fill, AddLevel and Reset call each
 * other until no overflow is left.
 */
#include "game/world/minigame/MiniGameGate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerBase.h"

namespace Game {

using engine::Ease;
using engine::Tweens;
using engine::Vector3;

namespace {

bool Tagged(const engine::Collider& c, std::string_view tag) { return c.gameObject().tag() == tag; }

} // namespace

// ---- columns -------------------------------------------------------------------
void MiniGameGateColumn::Start() {
    FindGate();
    if (_columnRenderer && _columnRenderer->sharedMaterial())
        _columnMaterial = &_columnRenderer->material(); // so the other columns keep their colour
}

void MiniGameGateColumn::FindGate() {
    // A gate that is already set is kept; otherwise it is searched for among the parents.
    if (!_miniGameGate) _miniGameGate = gameObject().GetComponentInParent<MiniGameGate>(true);
}

void MiniGameGateColumn::OpenDoor() {
    _isDoorOpened = true;
    if (!_columnMaterial) return;
    // Stops a running colour change first, as several fill objects can touch the column and each
    // touch calls this again.
    _colorTween.Kill();
    _colorTween = Tweens::ToColor(*_columnMaterial, _openedColor, kColorTime).SetEase(Ease::Linear).SetLink(this);
}

bool MiniGameGateColumn::Trigger() {
    // Succeeds once per column, and only after its door has opened, so its objects cannot be
    // dropped twice.
    if (!_isDoorOpened || _isGateTriggered) return false;
    _isGateTriggered = true;
    return true;
}

void MiniGameGateColumnCollision::Start() {
    _miniGameGateColumn = gameObject().GetComponentInParent<MiniGameGateColumn>(true);
}

void MiniGameGateColumnCollision::OnTriggerEnter(engine::Collider& other) {
    if (_miniGameGateColumn && Tagged(other, GlobalVariables::TagMiniGameGateFillObject)) _miniGameGateColumn->OpenDoor();
}

void MiniGameGateColumnTrigger::Start() { _boxCollider = gameObject().GetComponent<engine::BoxCollider>(); }

void MiniGameGateColumnTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!Tagged(other, GlobalVariables::TagPlayer) || !_boxCollider) return;
    // The first touch by the player uses the trigger up, whether or not the nearest door is open.
    // The pointer is cleared as well, so a further enter call returns at the check above.
    engine::Destroy(_boxCollider); // once
    _boxCollider = nullptr;
    const Vector3 player = other.transform().position();
    float best = std::numeric_limits<float>::infinity();
    nearestColumn = nullptr;
    for (MiniGameGateColumn* c : _allMiniGameGateColumns) {
        if (!c) continue;
        const float d = glm::length(c->transform().position() - player);
        // The strict comparison keeps the earlier column on a tie: distances 3, 1 and 1 pick the
        // second.
        if (d < best) {
            best = d;
            nearestColumn = c;
        }
    }
    // A closed nearest column ends the matter; the next nearest is not tried.
    if (!nearestColumn || !nearestColumn->Trigger()) return;
    engine::Log::Info(nearestColumn->gameObject().name(), " Gate Triggered!");
    if (MiniGameGate* gate = nearestColumn->Gate()) gate->DropColumnFill(*nearestColumn);
}

void MiniGameGateCollision::Start() { _miniGameGate = gameObject().GetComponent<MiniGameGate>(); }

void MiniGameGateCollision::OnTriggerEnter(engine::Collider& other) {
    // The flag lets the player advance the mini games once per gate, even if several colliders
    // enter.
    if (_reached || !Tagged(other, GlobalVariables::TagPlayer)) return;
    _reached = true;
    if (MiniGameManager* m = MiniGameManager::Instance(runtime())) m->NextActiveMiniGame();
}

// ---- the gate station ------------------------------------------------------------
void MiniGameGate::Construct(engine::di::Container& container, PickupLinks links) {
    _links = links;
    _container = &container;
}

bool MiniGameGate::AllDoorsOpen() const {
    for (const MiniGameGateColumn* c : _miniGameGateColumns)
        if (c && !c->IsDoorOpened()) return false;
    // A gate without columns counts as not open, so Fill still creates all its objects.
    return !_miniGameGateColumns.empty();
}

// The count is rounded down: a value of 25 with a division of 10 makes 2 objects, and a negative
// value makes none.
void MiniGameGate::FillGate(float collectValue) {
    // A division of 0 or less makes nothing: there is no count to divide into.
    _createdFillObjectCount =
        _createCountDivisionValue > 0 ? std::max(0, int(std::floor(collectValue / _createCountDivisionValue))) : 0;
    // Outdates a Fill still running: it compares its own copy of this number on each pass and
    // leaves the loop when they differ.
    ++_fillRun;
    engine::Async::Run(this, Fill(_createdFillObjectCount));
}

engine::Task MiniGameGate::Fill(int count) {
    const unsigned run = _fillRun;
    for (int i = 0; i < count && run == _fillRun; ++i) {
        // Asked again for each object, so no more are created once the last door opens, even if
        // the count is not used up.
        if (!AllDoorsOpen()) CreateFillObject();
        co_await engine::Async::Seconds(kFillStep);
    }
}

void MiniGameGate::CreateFillObject() {
    if (!_fillObject || !*_fillObject) return;
    engine::Transform* at = _fillCreatePoint ? _fillCreatePoint : &transform();
    engine::GameObject* go = gameObject().scene().runtime().Instantiate(*_fillObject, at, _container);
    // Nothing is added to the list or the offset when no object was made, so the row has no gap.
    if (!go) return;
    engine::Transform& t = go->transform();
    t.SetLocalPosition(Vector3(0));
    // Each after the first steps on along the offset's first non-zero axis.
    int axis = 0;
    while (axis < 2 && _fillObjectOffset[axis] == 0) ++axis;
    if (_isFirstOffset) {
        _isFirstOffset = false;
    } else {
        // The offset adds up over the calls. With a step of 0.5 the objects stand at 0, 0.5, 1 and
        // so on from the creation point.
        _fillObjectOffsetValue += _fillObjectOffset[axis];
        Vector3 p = t.position();
        p[axis] += _fillObjectOffsetValue; // along that axis, in world space
        t.SetPosition(p);
    }
    t.SetLocalScale(Vector3(0));
    // Growing takes as long as the pause in Fill, so one object reaches full size about when the
    // next appears.
    Tweens::Scale(t, 1.f, kFillStep).SetEase(Ease::OutElastic);
    // The place in this list is the index that the columns' ranges refer to, so the order of
    // creation matters.
    _fillObjects.emplace_back(go);
}

engine::Vector2 MiniGameGate::RangeOf(MiniGameGateColumnPosition position) const {
    switch (position) {
    case MiniGameGateColumnPosition::Left: return _leftGateFillIndex;
    case MiniGameGateColumnPosition::Center: return _centerGateFillIndex;
    case MiniGameGateColumnPosition::Right: return _rightGateFillIndex;
    }
    // An unknown position gives the range 0 to 0, which drops nothing.
    return engine::Vector2(0);
}

void MiniGameGate::DropColumnFill(const MiniGameGateColumn& column) {
    const engine::Vector2 range = RangeOf(column._miniGameGateColumnPosition);
    // The range includes its start but not its end: 3 to 6 drops objects 3, 4 and 5. A negative
    // start is raised to 0, and the list size ends the loop when fewer objects were created.
    // Entries are not erased, so the other columns' indexes stay valid.
    for (int i = std::max(0, int(range.x)); float(i) < range.y && size_t(i) < _fillObjects.size(); ++i) {
        engine::GameObject* go = _fillObjects[size_t(i)].Get();
        if (!go) continue;
        // The collider goes first, so a shrinking object no longer touches anything.
        if (auto* box = go->GetComponent<engine::BoxCollider>()) engine::Destroy(box);
        // The callback keeps the reference rather than the raw pointer and looks the object up
        // again, in case it is gone before the tween ends.
        Tweens::Scale(go->transform(), 0.f, kFillStep).SetEase(Ease::Linear).OnComplete([ref = _fillObjects[size_t(i)]] {
            if (engine::GameObject* g = ref.Get()) engine::Destroy(g);
        });
    }
}

// ---- the plain pickup ------------------------------------------------------------
void Collectable::Update() {
    if (_isCollected || !links.InGame()) return;
    PlayerBase* player = links.Player();
    if (!player) return;
    // Only z is compared, so a pickup is collected however far to the side the player passes.
    if (transform().position().z - player->transform().position().z <= _collectOffset) Collect();
}

void Collectable::Collect() {
    // Set first so that Update does not collect it again, even when no station is active and it
    // stays on the road.
    _isCollected = true;
    MiniGameBase* station = MiniGameManager::ActiveStation(runtime());
    if (!station) return; // only marked
    const Vector3 conveyor = station->ConveyorPoint().position();
    const Vector3 at = transform().position();
    Tweens::Jump(transform(), {conveyor.x, conveyor.y, at.z + _zOffset}, 3.f, 1, kJumpTime)
        .SetEase(Ease::Linear)
        .OnComplete([this] {
            // The station is read again after the jump because another may be active by now;
            // without one the pickup shrinks where it landed.
            MiniGameBase* target = MiniGameManager::ActiveStation(runtime());
            const float z = target ? target->ConveyorPoint().position().z : transform().position().z;
            Tweens::MoveZ(transform(), z, _speed).SetSpeedBased().SetEase(Ease::Linear).OnComplete([this] {
                DestroyScale(gameObject(), kShrinkTime);
            });
        });
}

void CollectableCollision::Start() { _collectable = gameObject().GetComponent<Collectable>(); }

void CollectableCollision::OnTriggerEnter(engine::Collider& other) {
    if (_collectable && Tagged(other, GlobalVariables::TagShooterObject)) _collectable->AddCollectValue();
}

// ---- the levelled bar --------------------------------------------------------------
void ProgressBar::ShowPercent(float fill, bool roundHalfEven) {
    if (!_needleTMP) return;
    const float percent = fill * 100.f;
    // The two roundings differ only on halves: a fill of 0.625 shows 62 with lrint in its default
    // mode, which goes to the even number, and 63 with lround.
    const long shown = roundHalfEven ? std::lrint(percent) : std::lround(percent);
    char text[16];
    // The doubled sign prints one percent sign, placed before the number, as in "%62".
    std::snprintf(text, sizeof text, "%%%ld", shown);
    _needleTMP->SetText(text);
}

// Empties the bar over time, then fills it with what was left over. When there was no overflow the
// value passed on is zero or negative, and Fill returns at once, leaving the bar empty.
void ProgressBar::Reset() {
    _fillTween.Kill();
    if (!_fillImage) return;
    engine::ui::Image* image = _fillImage;
    _fillTween = Tweens::To([image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); }, 0.f,
                            _progressFillTime)
                     .SetEase(Ease::Linear)
                     .SetLink(this)
                     .OnUpdate([this, image] { ShowPercent(image->fillAmount(), true); })
                     .OnComplete([this] { Fill(-overflowingValue); });
    if (_needle) {
        moveTween.Kill();
        moveTween = Tweens::AnchorPosX(*_needle, _needleStartXAndEndXValue.x, _progressFillTime).SetEase(Ease::Linear).SetLink(this);
    }
}

void ProgressBar::Fill(float val) {
    if (val <= 0 || !_fillImage) return;
    engine::ui::Image* image = _fillImage;
    float v = image->fillAmount() + _progressMultiplier * val;
    // Negative when the bar runs over. With a multiplier of 1, a bar at 0.8 given 0.5 reaches 1.3:
    // it fills to 1, stores -0.3, gains a level, empties and then fills by 0.3. A larger value
    // repeats this once per level.
    overflowingValue = 1 - v;
    v = std::min(v, 1.f);
    _fillTween.Kill();
    _fillTween = Tweens::To([image] { return image->fillAmount(); }, [image](float f) { image->SetFillAmount(f); }, v,
                            _progressFillTime)
                     .SetEase(Ease::Linear)
                     .SetLink(this)
                     .OnStart([this, v] {
                         if (!_needle) return;
                         // The fill was limited to 1 before it was captured, so the needle stops
                         // at the end of its range: from -100 to 100, a fill of 0.75 puts it at
                         // 50.
                         const engine::Vector2 range = _needleStartXAndEndXValue;
                         moveTween.Kill();
                         moveTween = Tweens::AnchorPosX(*_needle, range.x + v * (range.y - range.x), _progressFillTime)
                                         .SetEase(Ease::Linear)
                                         .SetLink(this);
                     })
                     .OnUpdate([this, image] { ShowPercent(image->fillAmount(), false); })
                     .OnComplete([this] {
                         // Runs after the tween so the bar is seen full before the level changes.
                         // Landing exactly on 1 leaves an overflow of 0 and adds no level.
                         if (overflowingValue < 0) AddLevel();
                     });
}

void ProgressBar::AddLevel() {
    // Raised first, because both the station and the label are given the new level.
    _level += 1;
    if (MiniGameBase* station = MiniGameManager::ActiveStation(runtime())) station->ShowingGameObjects(_level);
    if (_levelTMP) {
        _text = "LVL " + std::to_string(_level);
        _levelTMP->SetText(_text);
    }
    // Comes last and starts the emptying, whose end feeds the overflow back into Fill.
    Reset();
}

} // namespace Game
