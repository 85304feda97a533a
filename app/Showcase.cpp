/*
 * Builds a fixed test scene in code: a camera and sun, a few coloured shapes, a label in the
 * world, and a canvas with a panel, progress bar and button. The mesh objects share one helper,
 * and a small component keeps the gear turning after the build. The UI is made from the outside
 * in, because each element is given its parent's RectTransform when it is created.
 */
#include "app/Showcase.h"

#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"

namespace app {
namespace {
using namespace engine;

// Returns the renderer so the caller can go on to its object, as the gear does to add its spin.
MeshRenderer* Shape(Scene& s, const char* name, BuiltinMesh mesh, Vector3 pos, Vector3 scale, Color c) {
    GameObject* go = s.CreateObject(name);
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = MeshLibrary::Builtin(mesh);
    r->material().SetColor(c);
    return r;
}

// Spins the gear so the window shows motion.
struct Spin : Component {
    // Turn per second, not per frame: at 60 fps each update turns 90 / 60 = 1.5, and the speed
    // stays the same at other frame rates.
    float speed = 90.f;
    void Update() override { transform().Rotate({0, 0, speed * runtime().time().deltaTime}); }
};
} // namespace

void BuildShowcaseScene(Scene& s) {
    // Set on the runtime's Graphics service, not on the scene, so the colour is not tied to this
    // scene's lifetime.
    s.runtime().Service<Graphics>().sky = Color::Hex(0x78b4f0);

    GameObject* cam = s.CreateObject("Main Camera");
    // Height 6 with a 25 degree downward pitch puts the centre of view on the ground about 12.9
    // ahead, near z = 3.9, so the shapes between z = 2 and 7 surround it.
    cam->transform().SetPosition({0, 6, -9});
    cam->transform().SetEulerAngles({25, 0, 0});
    cam->AddComponent<SceneCamera>()->fieldOfView = 55;

    GameObject* sun = s.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<DirectionalLightSource>();

    // Centred at -0.05 and 0.1 thick, the road has its top at y = 0. The red box, 1.2 high and
    // centred at 0.6, therefore stands right on it.
    Shape(s, "Road", BuiltinMesh::Cube, {0, -0.05f, 20}, {6, 0.1f, 60}, Color::Hex(0x5a5f6a));
    Shape(s, "Red box", BuiltinMesh::Cube, {-1.6f, 0.6f, 2}, {1.2f, 1.2f, 1.2f}, Color::Hex(0xe0342c));
    Shape(s, "Blue ball", BuiltinMesh::Sphere, {1.6f, 0.7f, 3}, {1.4f, 1.4f, 1.4f}, Color::Hex(0x2f6fe0));
    Shape(s, "Barrel", BuiltinMesh::Cylinder, {0, 0.8f, 7}, {1, 0.8f, 1}, Color::Hex(0xf0c020));
    auto* gear = Shape(s, "Gear", BuiltinMesh::Gear, {0, 2.2f, 4}, {2, 2, 2}, Color::Hex(0xb0b8c0));
    gear->gameObject().AddComponent<Spin>();

    GameObject* label = s.CreateObject("Label");
    // Shares the gear's x and z and sits 1.4 above its centre, so moving one means moving the
    // other.
    label->transform().SetPosition({0, 3.6f, 4});
    auto* text = label->AddComponent<WorldText>();
    text->SetText("+25 FIRE RATE");
    text->fontSize = 0.7f;
    text->color = Color::White();

    ui::Canvas* canvas = ui::CreateCanvas("Canvas", 0, {540, 960}, 0);
    auto* root = canvas->gameObject().GetComponent<ui::RectTransform>();
    auto* panel = ui::CreateUI<ui::Image>("Panel", root, {0, -150}, {440, 260});
    panel->SetColor(Color(0.1f, 0.12f, 0.2f, 0.9f));
    panel->sprite = SpriteLibrary::Builtin(BuiltinSprite::RoundedRect);
    panel->type = ui::Image::Type::Sliced;
    auto* panelRt = panel->gameObject().GetComponent<ui::RectTransform>();
    auto* title = ui::CreateUI<ui::Text>("Title", panelRt, {0, 80}, {400, 60});
    title->SetText("LEVEL 1");
    title->fontSize = 44;
    auto* bar = ui::CreateUI<ui::Image>("Bar back", panelRt, {0, 10}, {360, 28});
    bar->SetColor(Color(0.25f, 0.25f, 0.3f, 1));
    // Same place and size as the bar back, so the two must change together. A fill of 0.5 shows
    // 180 of the 360 units.
    auto* fill = ui::CreateUI<ui::Image>("Bar fill", panelRt, {0, 10}, {360, 28});
    fill->SetColor(Color::Hex(0x30d060));
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.5f);
    auto* button = ui::CreateUI<ui::Image>("Button", panelRt, {0, -75}, {240, 80});
    button->SetColor(Color::Hex(0xf08a1c));
    button->sprite = SpriteLibrary::Builtin(BuiltinSprite::RoundedRect);
    button->type = ui::Image::Type::Sliced;
    button->gameObject().AddComponent<ui::Button>();
    // Parented to the button, not the panel, and given the button's size, so the caption moves
    // with it.
    auto* caption = ui::CreateUI<ui::Text>("Caption", button->gameObject().GetComponent<ui::RectTransform>(), {0, 0},
                                           {240, 80});
    caption->SetText("TAP TO PLAY");
    caption->fontSize = 30;
}

} // namespace app
