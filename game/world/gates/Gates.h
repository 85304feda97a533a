#pragma once
// A group of gates of which the player passes one: any interaction disables every
// gate of the group not yet triggered.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/world/levelfile/LevelRecords.h"
#include "kit/components/Event.h"

namespace Game {

class GateCollision;

class Gates : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;
    // Never set: nothing reads a group as interacted.
    bool Interacted() const { return _interacted; }
    size_t GateCount() const { return _gatesCollision.size(); }

private:
    void OnInteraction();

    bool _interacted = false;
    struct Member {
        engine::Ref<GateCollision> collision;
    };
    std::vector<Member> _gatesCollision;
    Trellan::EventLinks _eventLinks; // a gate that outlives its group must not call back into it
};

} // namespace Game

namespace Game {

class GatesSL final : public NestedRecordHolder {
public:
    std::optional<std::vector<GateData>> GateSLList; // never filled; written as null
    std::string_view ClassName() const override { return "GatesSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
};

} // namespace Game
