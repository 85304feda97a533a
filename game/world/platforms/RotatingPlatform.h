#pragma once
// Rotating platforms: record i of the level file is placed under Parents[i]. The
// turning comes from the template; the centred platform keeps what it carries
// upright while it turns.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/world/levelfile/LevelRecords.h"

namespace Game {

class PlatformAnchors : public engine::Component {
public:
    // The anchors in order; null where an anchor's object is gone.
    std::vector<engine::Transform*> Parents() const {
        std::vector<engine::Transform*> out;
        out.reserve(_parents.size());
        for (const auto& p : _parents) {
            engine::GameObject* g = p.Get();
            out.push_back(g ? &g->transform() : nullptr);
        }
        return out;
    }
    void AddParent(engine::GameObject* anchor) { _parents.emplace_back(anchor); }

protected:
    std::vector<engine::Ref<engine::GameObject>> _parents;
};

class RotatingPlatform : public PlatformAnchors {};

class CenteredRotatingPlatform : public PlatformAnchors {
public:
    // Every anchor faces the world's axes each frame.
    void Update() override;
};

// Keeps its object facing down the road after every frame's updates.
class RotatingPlatformForwardForcer : public engine::Component {
public:
    void LateUpdate() override;
};

} // namespace Game

namespace Game {

class CenteredRotatingPlatformSL final : public NestedRecordHolder {
public:
    std::string_view ClassName() const override { return "CenteredRotatingPlatformSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
};

class RotatingPlatformSL final : public NestedRecordHolder {
public:
    std::string_view ClassName() const override { return "RotatingPlatformSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
};

} // namespace Game
