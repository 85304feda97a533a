#pragma once
// The other mini-game pieces: the gate station, whose fill objects grow across its
// three columns and open their doors; the plain pickup, which rolls onto the active
// station's conveyor; and the levelled progress bar, whose overflow carries into
// the next level. The game keeps them ready: nothing in play fills the gate, places
// the plain pickup or fills the bar.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/world/collectables/PickupLinks.h"
#include "game/world/minigame/MiniGameManager.h"

namespace engine {
class BoxCollider;
class MaterialAsset;
class MeshRenderer;
namespace ui {
class Image;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace Game {

class MiniGameGate;

enum class MiniGameGateColumnPosition : int { Left = 0, Center = 1, Right = 2 };

// One column of the gate; a fill object reaching its collider opens its door.
class MiniGameGateColumn : public engine::Component {
public:
    static constexpr float kColorTime = 0.15f;

    // Set on the template.
    MiniGameGateColumnPosition _miniGameGateColumnPosition = MiniGameGateColumnPosition::Left;
    engine::Color _openedColor{0.3f, 0.9f, 0.4f, 1.f};
    engine::MeshRenderer* _columnRenderer = nullptr;

    void Start() override;
    bool IsDoorOpened() const { return _isDoorOpened; }
    bool IsGateTriggered() const { return _isGateTriggered; }
    MiniGameGate* Gate() const { return _miniGameGate; }
    void OpenDoor();
    // Once: the player came through this column with its door open.
    bool Trigger();

private:
    void FindGate();

    bool _isDoorOpened = false;
    bool _isGateTriggered = false;
    engine::MaterialAsset* _columnMaterial = nullptr; // its own copy, made on start
    MiniGameGate* _miniGameGate = nullptr;
    engine::TweenHandle _colorTween;
};

// On a column's collider: hears the fill objects.
class MiniGameGateColumnCollision : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    MiniGameGateColumn* _miniGameGateColumn = nullptr;
};

// Across the road before the columns: the player passing picks the nearest column.
class MiniGameGateColumnTrigger : public engine::Component {
public:
    std::vector<MiniGameGateColumn*> _allMiniGameGateColumns; // set on the template

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    MiniGameGateColumn* NearestColumn() const { return nearestColumn; }

private:
    MiniGameGateColumn* nearestColumn = nullptr;
    engine::BoxCollider* _boxCollider = nullptr;
};

// On the gate's own collider: the player reaching it ends the station.
class MiniGameGateCollision : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    MiniGameGate* _miniGameGate = nullptr;
    bool _reached = false;
};

class MiniGameGate : public MiniGameBase {
public:
    static constexpr float kFillStep = 0.15f;

    // Set on the template.
    engine::Vector3 _fillObjectOffset{0.5f, 0, 0}; // only its first non-zero axis counts
    float _createCountDivisionValue = 1;
    engine::Vector2 _leftGateFillIndex{0}, _centerGateFillIndex{0}, _rightGateFillIndex{0}; // [x, y)
    std::shared_ptr<const engine::Prefab> _fillObject;
    engine::Transform* _fillCreatePoint = nullptr;
    std::vector<MiniGameGateColumn*> _miniGameGateColumns;
    bool _isNextConveyor = false;

    void Construct(engine::di::Container& container, PickupLinks links);
    void Perform(PlayerBase&) override {}
    // floor(collectValue / division) fill objects, 0.15 s apart, until every door is
    // open; a new call replaces a running fill.
    void FillGate(float collectValue) override;
    // The column's own fill objects fall away.
    void DropColumnFill(const MiniGameGateColumn& column);

    int CreatedFillObjectCount() const { return _createdFillObjectCount; }
    size_t FillObjects() const { return _fillObjects.size(); }
    engine::GameObject* FillObject(size_t i) const { return i < _fillObjects.size() ? _fillObjects[i].Get() : nullptr; }
    bool AllDoorsOpen() const;

private:
    engine::Task Fill(int count);
    void CreateFillObject();
    engine::Vector2 RangeOf(MiniGameGateColumnPosition position) const;

    bool _isFirstOffset = true;
    float _fillObjectOffsetValue = 0;
    int _createdFillObjectCount = 0;
    std::vector<engine::Ref<engine::GameObject>> _fillObjects;
    unsigned _fillRun = 0; // a newer fill stops the one before
    engine::di::Container* _container = nullptr;
};

// The plain mini-game pickup: shots add to its value; passed, it rolls onto the
// active station's conveyor and shrinks away there.
class Collectable : public engine::Component {
public:
    static constexpr float kJumpTime = 0.25f, kShrinkTime = 0.15f;

    float _speed = 13;
    int _sliderFillValue = 0; // not read
    float _collectOffset = 2;
    float _zOffset = 5;

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    void Update() override;
    int CollectValue() const { return _collectValue; }
    void SetCollectValue(int value) { _collectValue = value; }
    void AddCollectValue() { ++_collectValue; }
    bool GetCollectedState() const { return _isCollected; }

private:
    void Collect();

    int _collectValue = 0;
    bool _isCollected = false;
};

// On the plain pickup's collider: every projectile entering adds one.
class CollectableCollision : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    Collectable* _collectable = nullptr;
};

// A screen bar with levels: fills carry past the end into the next level.
class ProgressBar : public engine::Component {
public:
    // Set on the template.
    float _progressFillTime = 0.3f;
    float _progressMultiplier = 1;
    engine::Vector2 _needleStartXAndEndXValue{-150, 150};
    engine::ui::Image* _fillImage = nullptr;
    engine::ui::Text* _levelTMP = nullptr;
    engine::ui::Text* _needleTMP = nullptr;
    engine::ui::RectTransform* _needle = nullptr;

    void Start() override { Reset(); }
    // Ignored for val <= 0.
    void Fill(float val);
    void Reset();
    int Level() const { return _level; }
    float OverflowingValue() const { return overflowingValue; }

private:
    void ShowPercent(float fill, bool roundHalfEven);
    void AddLevel();

    int _level = 1;
    float overflowingValue = 0;
    engine::TweenHandle _fillTween, moveTween;
    std::string _text;
};

} // namespace Game
