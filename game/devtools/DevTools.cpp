/*
 * Places the developer tools in a scene and connects the colour listeners to what they recolour.
 * The toast and the development canvas are built first, then a DevTools object takes the listeners
 * that need no road, and the road object itself takes the road listener. The road and the sky may
 * each be null, and their wiring is then skipped.
 */
#include "game/devtools/DevTools.h"

#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "engine/scene/Renderers.h"
#include "game/world/Road.h"
#include "game/world/sky/EnvironmentChanger.h"
#include "kit/devtools/DebugListeners.h"
#include "kit/devtools/DevelopmentPanel.h"
#include "kit/devtools/Toast.h"

namespace Game {

void BuildDevTools(engine::Scene& scene, const RoadObjects& road) {
    Trellan::BuildToast(scene);
    Trellan::BuildDevelopmentCanvas(scene);
    engine::GameObject* tools = scene.CreateObject("DevTools");
    tools->AddComponent<Trellan::GameManagerListener>();
    tools->AddComponent<Trellan::MoneyManagerListener>();
    tools->AddComponent<Trellan::EvolveManagerListener>();
    auto* skyListener = tools->AddComponent<Trellan::SRSkyboxListener>();
    if (EnvironmentChanger* sky = road.sky) {
        // The callback outlives this function, so it holds a Ref and resolves it on each call;
        // once the sky changer is gone, a colour change does nothing.
        engine::Ref<EnvironmentChanger> changer(sky);
        skyListener->_setSkyColor = [changer](engine::Color c) {
            if (EnvironmentChanger* s = changer.Get()) s->SetSkyColor(c);
        };
    }
    if (road.road) {
        auto* listener = road.road->AddComponent<Trellan::SRRoadListener>();
        listener->_mainRenderer = engine::Ref<engine::MeshRenderer>(road.road->GetComponent<engine::MeshRenderer>());
        engine::Transform& t = road.road->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            engine::GameObject& child = t.GetChild(i)->gameObject();
            auto* r = child.GetComponent<engine::MeshRenderer>();
            // Only direct children are searched, by exact name, so renaming a side in the road's
            // template leaves its renderer unset here.
            if (child.name() == "RoadSideLeft") listener->_sideRenderer1 = engine::Ref<engine::MeshRenderer>(r);
            if (child.name() == "RoadSideRight") listener->_sideRenderer2 = engine::Ref<engine::MeshRenderer>(r);
        }
    }
}

} // namespace Game
