/*
 * Supplies the pieces that the level file tests build on: a factory that keeps templates in a map
 * by kind, helpers that create and mark scene objects, and a file reader. A prefab is a name plus
 * a function, so adding a template creates nothing until Instantiate runs it. The object helpers
 * take no runtime, so a test must have one alive before it calls them.
 */
#pragma once
// Shared by the level file tests: a template table built in code, small authoring
// helpers and file reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/world/levelfile/SaveableLevelObject.h"
#include "game/world/levelfile/SaveableLevelObjectMono.h"

namespace leveltest {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

class TestFactory : public Game::ILevelObjectFactory {
public:
    // The name comes from the kind's number, so kind 1 gives "Template_1" for both prefab and root
    // object. Name and builder are captured by copy because the stored function outlives this
    // call. Adding a kind again replaces its template.
    void Add(Game::LevelObjectTypes kind, std::function<void(GameObject&)> build) {
        std::string name = "Template_" + std::to_string(static_cast<int>(kind));
        prefabs_[kind] = engine::Prefab{name, [name, build](engine::Scene& scene, Transform* parent) {
                                            GameObject* g = scene.CreateObject(name, parent);
                                            build(*g);
                                            return g;
                                        }};
    }
    void Set(Game::LevelObjectTypes kind, engine::Prefab prefab) { prefabs_[kind] = std::move(prefab); }
    // Returns a pointer into the map. It stays valid while other kinds are added, but setting the
    // same kind again changes the prefab behind it.
    const engine::Prefab* GetPrefab(Game::LevelObjectTypes kind) const override {
        auto it = prefabs_.find(kind);
        return it == prefabs_.end() ? nullptr : &it->second;
    }
    GameObject* Instantiate(const engine::Prefab& prefab, Transform* parent) override {
        return engine::Instantiate(prefab, parent);
    }

private:
    std::map<Game::LevelObjectTypes, engine::Prefab> prefabs_;
};

inline GameObject* Obj(const std::string& name, GameObject* parent = nullptr, Vector3 localPos = Vector3(0)) {
    GameObject* g = engine::CreateObject(name, parent ? &parent->transform() : nullptr);
    g->transform().SetLocalPosition(localPos);
    return g;
}

inline GameObject* Child(GameObject& parent, const std::string& name, Vector3 localPos = Vector3(0)) {
    return Obj(name, &parent, localPos);
}

inline GameObject* Mark(GameObject* g) {
    g->AddComponent<Game::SaveableLevelObjectMono>();
    return g;
}

// A file that cannot be opened gives an empty string, not an error, so a missing file shows up as
// a failed comparison in the caller. Binary mode keeps line endings as they are stored.
inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

} // namespace leveltest
