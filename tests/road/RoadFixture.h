#pragma once
// Road objects from their templates on a gun's pools: projectiles fly into them on
// the fixed step, and a "Player" body drives through them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Image.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "tests/gun/GunFixture.h"

namespace roadtest {

class RoadFixture : public guntest::GunFixture {
protected:
    void SetUp() override {
        Build();
        table = Game::LevelLoaderPrefabSettings::Default();
    }

    // The template of `kind` under the level, placed at `at` (not started yet).
    engine::GameObject* Make(Game::LevelObjectTypes kind, engine::Vector3 at) {
        engine::GameObject* go = rt->Instantiate(*table.GetPrefab(kind), &level->transform());
        go->transform().SetPosition(at);
        return go;
    }

    // A pooled projectile launched from `at` along `yaw` degrees.
    Game::ShooterObject* Fire(engine::Vector3 at, float power, float yaw = 0, float speed = 20, float range = 30) {
        Game::ShooterObject* p = pooler->ShooterObjectPool()->GetPooledObject(Game::GlobalVariables::TagShooterObject);
        EXPECT_NE(p, nullptr) << "pool ran dry";
        if (!p) return nullptr;
        p->transform().SetParent(&level->transform(), true);
        p->transform().SetPosition(at);
        p->SetPower(power);
        p->InitData(speed, range, yaw, 0);
        p->gameObject().SetActive(true);
        return p;
    }

    // A kinematic body tagged "Player".
    engine::GameObject* PlayerBody(engine::Vector3 at) {
        engine::GameObject* go = rt->CreateObject("PlayerBody");
        go->SetTag(std::string(Game::GlobalVariables::TagPlayer));
        go->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 1.8f, 0.8f});
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        go->transform().SetPosition(at);
        return go;
    }

    // A camera 5 m up and 5 m back looking down the road, and a sun, for renders.
    engine::SceneCamera* LookCamera() {
        engine::GameObject* cam = rt->CreateObject("Camera");
        cam->transform().SetPosition({0, 5, -5});
        cam->transform().SetEulerAngles({22, 0, 0});
        auto* camera = cam->AddComponent<engine::SceneCamera>();
        camera->depth = 100;
        engine::GameObject* sun = rt->CreateObject("Sun");
        sun->transform().SetEulerAngles({50, -30, 0});
        sun->AddComponent<engine::DirectionalLightSource>();
        return camera;
    }

    // Free projectiles the pool would hand out now.
    int FreeInPool() const {
        int n = 0;
        for (const auto& r : pooler->ShooterObjectPool()->pooledObjects())
            if (Game::ShooterObject* s = r.Get(); s && !s->gameObject().activeInHierarchy() &&
                                                  s->gameObject().CompareTag(Game::GlobalVariables::TagShooterObject) &&
                                                  !s->IsShotted())
                ++n;
        return n;
    }

    // Renders the scene offscreen at w x h into `img`; answers why it could not
    // (no GL), empty on success. GR_RENDER_TEST_OUT keeps the picture as name.png.
    std::string Render(int w, int h, const char* name, engine::Image& img) {
        engine::Graphics& g = rt->Service<engine::Graphics>();
        g.SetTargetSize({w, h});
        g.BuildFrame();
        engine::OffscreenRenderer off;
        std::string error = off.Open(g.assets(), w, h);
        if (!error.empty()) return error;
        if (!off.Capture(g.frame(), img)) return "capture failed";
        if (const char* out = std::getenv("GR_RENDER_TEST_OUT")) engine::WritePng(img, std::string(out) + "/" + name + ".png");
        return {};
    }

    Game::LevelLoaderPrefabSettings table;
};

} // namespace roadtest
