/*
 * Builds the hands' guns, the evolve bar and the rate panel out of primitive meshes, drawn sprites
 * and UI objects, then wires their components together by pointer. Building and binding are
 * separate steps: the build functions create and connect objects, and the signal bus is handed
 * over afterwards, for the hands by BindGunHands. Guns and icons are made in era order, and the
 * controllers index them by era number, so that order must hold.
 */
#include "game/player/gun/GunHandsTemplate.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/MadeSprites.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/TemplateParts.h"
#include "game/player/gun/GunEvolve.h"
#include "game/player/gun/Guns.h"

namespace Game {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using namespace parts;

namespace {

// A part lying along the gun (the built-in cylinder and capsule stand on y).
GameObject* AlongZ(engine::Scene& s, Transform* parent, const char* name, BuiltinMesh mesh, Vector3 size,
                   std::shared_ptr<engine::MaterialAsset> m, Vector3 at) {
    // The quarter turn about x lays the mesh's y axis along z, so the y of the size is what sets
    // how far the part reaches along the gun.
    GameObject* go = Node(s, parent, name, at);
    go->transform().SetLocalEulerAngles({90.f, 0, 0});
    AddMesh(*go, mesh, size, std::move(m));
    return go;
}

} // namespace

// Z points forward. The parts are placed in unscaled units and the scale sits on the root alone,
// so the same numbers serve hands of different sizes.
Gun* BuildGunModel(engine::Scene& s, Transform* parent, const GunLook& look, const PlayerShooterSO& stats, float scale,
                   std::string name) {
    GameObject* root = Node(s, parent, std::move(name));
    root->transform().SetLocalScale(Vector3(scale));
    Transform* t = &root->transform();
    auto body = Material(look.Body), trim = Material(look.Trim);
    // A glowing look gives the barrels the trim colour in both material arguments; a plain one
    // uses the body colour shaded by 0.6.
    auto barrelMat = look.Glow ? Material(look.Trim, look.Trim) : Material(Shade(look.Body, 0.6f));

    Part(s, t, "Grip", BuiltinMesh::Cube, {0.1f, 0.22f, 0.13f}, trim, {0, -0.13f, -0.05f});
    Part(s, t, "Body", BuiltinMesh::Cube, {0.2f, 0.17f, 0.36f}, body, {0, 0.02f, 0.06f});
    // This is the front face of the body: its centre at 0.06 plus half its depth of 0.36. Barrels,
    // fins and muzzle are all placed from it, so a change to the body's depth or position must be
    // carried over here.
    const float bodyFront = 0.24f, spread = 0.09f;
    for (int i = 0; i < look.Barrels; ++i) {
        // Centres the row on the gun: two barrels sit at -0.045 and 0.045, three at -0.09, 0 and
        // 0.09. A count of zero simply makes none.
        const float x = (float(i) - 0.5f * float(look.Barrels - 1)) * spread;
        AlongZ(s, t, "Barrel", BuiltinMesh::Cylinder, {0.08f, look.Length * 0.5f, 0.08f}, barrelMat,
               {x, 0.04f, bodyFront + look.Length * 0.5f});
    }
    if (look.Drum) AlongZ(s, t, "Drum", BuiltinMesh::Cylinder, {0.2f, 0.06f, 0.2f}, trim, {0, 0.03f, 0.14f});
    if (look.Scope) AlongZ(s, t, "Scope", BuiltinMesh::Capsule, {0.07f, 0.14f, 0.07f}, trim, {0, 0.15f, 0.08f});
    // The gaps between fins grow with the barrel length. At a length of 0.5 they stand at 0.32,
    // 0.38 and 0.44.
    if (look.Fins)
        for (int i = 0; i < 3; ++i)
            Part(s, t, "Fin", BuiltinMesh::Cube, {0.2f, 0.02f, 0.03f}, trim,
                 {0, 0.04f, bodyFront + 0.08f + 0.12f * float(i) * look.Length});
    if (look.Glow) Part(s, t, "Core", BuiltinMesh::Sphere, Vector3(0.09f), Material(look.Trim, look.Trim), {0, 0.1f, -0.04f});

    // Placed 0.04 past the barrel length, so the flash starts clear of the metal. The same point
    // serves as the gun's CreatePoint, so moving it moves both.
    GameObject* muzzle = Node(s, t, "Muzzle", {0, 0.04f, bodyFront + look.Length + 0.04f});
    auto* flash = muzzle->AddComponent<engine::ParticleBurst>();
    flash->settings.color = look.Glow ? look.Trim : Color{1, 0.85f, 0.4f, 1};
    // The end colour keeps the same red, green and blue with zero alpha, so the flash fades out
    // without shifting in hue.
    flash->settings.endColor = Color{flash->settings.color.r, flash->settings.color.g, flash->settings.color.b, 0};
    GameObject* charm = Node(s, t, "CharmPoint", {0, -0.24f, -0.05f});

    auto* gun = root->AddComponent<Gun>();
    // The model is the gun's own object: a swap and a reset hide the same thing.
    gun->GunObj = root;
    gun->GunShooterVariables = stats;
    gun->CreatePoint = &muzzle->transform();
    gun->ParticleSystem = flash;
    gun->CharmPoint = &charm->transform();
    // Each gun starts hidden, because every hand holds one per era as well as the golden one and
    // they share the same mount.
    root->SetActive(false);
    return gun;
}

// Entries in hands and mounts may be null, and so may the shooter as far as this function's own
// use of it goes. The two arrays are matched by index: main, second, third.
GunHandsRig BuildGunHands(engine::Scene& s, Transform* player, std::array<Transform*, 3> hands,
                          std::array<Transform*, 3> mounts, Transform* labelParent, PlayerShooter* shooter,
                          const GunEvolveSO& eras, engine::SceneCamera* camera) {
    engine::Runtime& rt = s.runtime();
    // Keep all the wiring between this call and EndConstruction. The label's Awake reserves room
    // on its text, for example, yet that pointer is set only after the component has been added.
    rt.BeginConstruction();
    GunHandsRig rig;
    GameObject* keeperObj = Node(s, player, "GunEvolve");
    rig.gold = keeperObj->AddComponent<GoldGunController>();
    rig.gold->SetShooter(shooter);
    // Three hands side by side once the second gun is on; the main one stays centred,
    // the others clear of the start screen's upgrade cards.
    const float slide[3] = {0.f, -0.55f, 0.55f};
    // Big enough to read from the chase camera.
    const float sizes[3] = {2.f, 1.8f, 1.8f};
    // Pointers to the gold controller's three slots let the loop below fill the right one by hand
    // index.
    Gun** golden[3] = {&rig.gold->_mainGun, &rig.gold->_secondGun, &rig.gold->_thirdGun};
    for (size_t h = 0; h < 3; ++h) {
        // A hand without a mount, or a mount without a hand, is passed over, and its golden slot
        // is left untouched.
        if (!hands[h] || !mounts[h]) continue;
        auto* hand = hands[h]->gameObject().AddComponent<GunController>();
        hand->_mainGun = h == 0;
        hand->_doubleGun = h == 1;
        hand->_tripleGun = h == 2;
        hand->_moveXVal = slide[h];
        // The rest position is wherever the hand stands now, so hands must be in place before this
        // function is called.
        hand->_restPosition = hands[h]->localPosition();
        hand->SetShooter(shooter);
        // The position in the list is the era number that the keeper later passes to ActivateGun,
        // so guns must not be skipped or reordered.
        for (size_t e = 0; e < eras._resources.size(); ++e) {
            const GunResources& era = eras._resources[e];
            hand->_gunList.push_back(
                BuildGunModel(s, mounts[h], era.look, era.stats, sizes[h], "Gun_" + std::to_string(e)));
        }
        *golden[h] = BuildGunModel(s, mounts[h], eras.Golden, eras.GoldenStats, sizes[h], "GoldenGun");
        // The extra hands begin switched off, so the keeper's CheckHand passes them by until a
        // double or triple gun is turned on.
        if (h > 0) hand->SetActiveness(false);
        rig.hands[h] = hand;
    }
    rig.gold->_hands = rig.hands;

    // With no parent given for the label, it hangs on the player.
    GameObject* labelObj = Node(s, labelParent ? labelParent : player, "EvolveText", {0, 1.1f, 0.6f});
    auto* text = labelObj->AddComponent<engine::WorldText>();
    text->fontSize = 0.35f;
    rig.label = labelObj->AddComponent<GunEvolveTextVisualisation>();
    rig.label->_yearTMP = text;
    // Activate moves the label back to this point every time. Left at its default of zero, the
    // label would jump to its parent's origin when first shown.
    rig.label->_initPos = labelObj->transform().localPosition();
    rig.label->_cam = camera;

    // Created after the hands and the label because it needs pointers to them, but on the same
    // object as the gold controller.
    rig.keeper = keeperObj->AddComponent<GunEvolveController>();
    rig.keeper->_gunController = rig.hands[0];
    rig.keeper->_gunController2 = rig.hands[1];
    rig.keeper->_gunController3 = rig.hands[2];
    rig.keeper->_gunEvolveTextVisualisation = rig.label;
    rig.keeper->_goldGun = rig.gold;
    // The shooter reads its gun level from the keeper, through the interface the keeper
    // implements.
    if (shooter) shooter->SetGunLevelSource(rig.keeper);
    rig.capacity = keeperObj->AddComponent<GunCapacityController>();
    rig.capacity->SetEvolveController(rig.keeper);
    rt.EndConstruction();
    return rig;
}

// Call this after BuildGunHands with the rig it returned; parts that are null are skipped. The
// eras should be the set the guns were built from, since the keeper's era number is used as an
// index into those guns.
void BindGunHands(const GunHandsRig& rig, engine::di::SignalBus& bus, const GunEvolveSO& eras,
                  EvolveProgressController* bar, PlayerManager* playerManager, const Trellan::Feedback& feedback) {
    for (GunController* hand : rig.hands)
        if (hand) hand->Bind(bus, playerManager, nullptr, feedback);
    if (rig.gold) rig.gold->Bind(bus, nullptr);
    // No game manager is passed, so the keeper's InRun answers true and its swaps are announced
    // even before a run.
    if (rig.keeper) rig.keeper->Bind(bus, bar, eras, feedback);
    if (rig.capacity) rig.capacity->Bind(bus, nullptr);
}

// ---- the bar -----------------------------------------------------------------------------
// A star of `points` points, or a disc; drawn when the bar first shows it.
engine::SpriteHandle GunIconSprite(engine::Graphics& graphics, const GunIcon& icon) {
    constexpr int kSize = 96;
    // The points and the colour are captured by value because the drawing runs later, when the
    // icon passed in may be gone.
    return graphics.assets().sprites.AddDrawn(kSize, kSize, [points = icon.Points, color = icon.Color] {
        // Coordinates run from 0 to 1 with the centre at 0.5. The function returns a distance that
        // is negative inside the shape and positive outside.
        engine::Image image = engine::SpriteLibrary::FromDistance(kSize, [points](float x, float y) {
            const float dx = x - 0.5f, dy = y - 0.5f, r = engine::sdf::Length(dx, dy);
            // Fewer than three points cannot make a star, so they give a disc of radius 0.46, as
            // wide as a star from its centre to a tip.
            if (points < 3) return r - 0.46f;
            // The edge swings between 0.24 and 0.46 with the angle, a point straight up.
            // A pixel or more inside the valleys or beyond the points, the angle does
            // not change the pixel.
            if (r < 0.23f) return r - 0.24f;
            if (r > 0.47f) return r - 0.46f;
            // cos and sin of `points` times the angle from straight up: the unit vector
            // a quarter turn on, raised to that power, with no trigonometry per pixel.
            const float ur = -dy / r, ui = dx / r;
            float c = 1, s = 0;
            // Each pass is one complex multiplication, adding the angle once more. With five
            // points, straight up ends at c = 1 and an edge of 0.46; at 36 degrees the total is
            // 180, so c = -1 and the edge is 0.24.
            for (int i = 0; i < points; ++i) {
                const float t = c * ur - s * ui;
                s = c * ui + s * ur;
                c = t;
            }
            // The second argument is the edge radius at this angle and the third its derivative by
            // angle. Where the edge is steep, the plain radial gap overstates the true distance,
            // and the slope is what allows for that.
            return engine::sdf::Polar(r, 0.35f + 0.11f * c, -0.11f * float(points) * s);
        });
        // The shape comes white; the era's colour goes into the pixels, so one image
        // component shows any era.
        std::vector<uint8_t>& px = image.pixels;
        // Only the three colour bytes are scaled; alpha keeps the smooth edge. White at 255 with a
        // tint of 0.5 becomes 127. Tints must lie between 0 and 1, or the product would not fit a
        // byte.
        const float tint[3] = {color.r, color.g, color.b};
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            for (size_t c = 0; c < 3; ++c) px[i + c] = uint8_t(float(px[i + c]) * tint[c]);
        return image;
    });
}

// Pointing right; made once per runtime, drawn when first shown.
engine::SpriteHandle EvolveArrowSprite(engine::Runtime& runtime) {
    // The name is the key under which the sprite is shared, so another made sprite must not use
    // the same one.
    return runtime.Service<engine::MadeSprites>().Get("EvolveArrow", [](engine::Graphics& graphics) {
        return graphics.assets().sprites.AddDrawn(64, 64, [] {
            return engine::SpriteLibrary::FromDistance(64, [](float x, float y) {
                return engine::sdf::Triangle(x, y, 0.12f, 0.08f, 0.9f, 0.5f, 0.12f, 0.92f);
            });
        });
    });
}

namespace {

using engine::ui::CreateUI;
using engine::ui::CreateUIObject;
using engine::ui::RectTransform;

engine::ui::Text* BarLabel(RectTransform* parent, const char* name, Vector2 at, Vector2 size, float fontSize) {
    auto* t = CreateUI<engine::ui::Text>(name, parent, at, size);
    t->fontSize = fontSize;
    // The label is only for reading, so it does not take part in hit tests and touches are not
    // caught by it.
    t->raycastTarget = false;
    t->SetColor(Color::White());
    return t;
}

EvolveItemView* Item(RectTransform* parent, const char* name, Vector2 at) {
    RectTransform* rt = CreateUIObject(name, parent);
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta({120, 150});
    auto* view = rt->gameObject().AddComponent<EvolveItemView>();
    // The disc and the icon share a centre: 104 against 84 leaves a dark rim of 10 around the
    // icon's box. The value text sits below both.
    auto* back = CreateUI<engine::ui::Image>("Back", rt, {0, 18}, {104, 104});
    back->sprite = engine::SpriteLibrary::Builtin(engine::BuiltinSprite::Circle);
    back->SetColor(Color(0.08f, 0.1f, 0.18f, 0.85f));
    back->raycastTarget = false;
    view->_evolveIcon = CreateUI<engine::ui::Image>("Icon", rt, {0, 18}, {84, 84});
    view->_evolveIcon->preserveAspect = true;
    view->_evolveIcon->raycastTarget = false;
    view->_evolveValueTMP = BarLabel(rt, "Value", {0, -56}, {140, 48}, 40);
    return view;
}

} // namespace

// Only builds and connects the bar. The panel must already have a RectTransform, since the root is
// attached to it.
EvolveBarRig BuildEvolveBar(engine::Scene& scene, GameObject& panel, const GunEvolveSO& eras, engine::SceneCamera* camera) {
    engine::Runtime& rt = scene.runtime();
    rt.BeginConstruction();
    EvolveBarRig rig;
    auto* panelRect = panel.GetComponent<RectTransform>();
    // Down the left edge, clear of the gun and of the header.
    RectTransform* root = CreateUIObject("EvolveBar", panelRect);
    // Equal minimum and maximum anchors pin the bar to the middle of the left edge at a fixed
    // size, so it does not stretch with the panel.
    root->SetAnchorMin({0.f, 0.5f});
    root->SetAnchorMax({0.f, 0.5f});
    root->SetAnchoredPosition({95, 130});
    root->SetSizeDelta({150, 760});
    auto* bar = root->gameObject().AddComponent<EvolveProgressController>();

    // The fill, the needle's travel and the items' positions all derive from this height, so the
    // bar can be made longer here, within the root's own size.
    const float trackH = 440;
    auto* track = CreateUI<engine::ui::Image>("Track", root, {0, 0}, {52, trackH});
    track->sprite = engine::SpriteLibrary::Builtin(engine::BuiltinSprite::RoundedRect);
    track->type = engine::ui::Image::Type::Sliced;
    track->SetColor(Color(0.08f, 0.1f, 0.18f, 0.8f));
    track->raycastTarget = false;
    // The fill is 16 shorter than the track, which leaves 8 free at each end.
    auto* fill = CreateUI<engine::ui::Image>("Fill", root, {0, 0}, {36, trackH - 16});
    fill->type = engine::ui::Image::Type::Filled;
    fill->fillMethod = engine::ui::Image::FillMethod::Vertical;
    fill->fillOrigin = engine::ui::Image::Bottom;
    fill->SetColor(Color::Hex(0x3ad06a));
    fill->raycastTarget = false;
    bar->_fillIMG = fill;

    auto* needle = CreateUI<engine::ui::Image>("Needle", root, {0, 0}, {84, 16});
    needle->sprite = engine::SpriteLibrary::Builtin(engine::BuiltinSprite::RoundedRect);
    needle->type = engine::ui::Image::Type::Sliced;
    needle->SetColor(Color::Hex(0xffd23f));
    needle->raycastTarget = false;
    bar->_fillNeedle = needle->gameObject().GetComponent<RectTransform>();
    // The needle travels between the fill's two ends, from -212 to 212 for a track of 440, so it
    // stays level with the top of the filled part. At a fill of 0.25 it stands at -106.
    bar->_needleYMin = -(trackH - 16) * 0.5f;
    bar->_needleYMax = (trackH - 16) * 0.5f;
    bar->_fillNeedle->SetAnchoredPosition(1, bar->_needleYMin);

    // Half the track plus 90 puts the items' centres at -310 and 310. The current era is at the
    // bottom, where the fill starts, and the next one at the top.
    bar->_currentItem = Item(root, "CurrentItem", {0, -trackH * 0.5f - 90});
    bar->_targetItem = Item(root, "TargetItem", {0, trackH * 0.5f + 90});
    bar->_eraTitle = BarLabel(root, "EraTitle", {215, -trackH * 0.5f - 72}, {300, 60}, 40);
    bar->_eraTitle->alignment = engine::ui::TextAnchor::MiddleLeft;
    // One icon for each era, in order, because SetItemValues picks them by era index.
    for (const GunResources& era : eras._resources) bar->_icons.push_back(GunIconSprite(rt.Service<engine::Graphics>(), era.icon));

    bar->_camera = camera;
    // Without a camera there is no anchor and GetNeedle returns null, so whoever asks for the
    // needle must allow for that. As the camera's child, the anchor moves along with it between
    // calls.
    if (camera) {
        GameObject* anchor = scene.CreateObject("EvolveNeedleAnchor", &camera->transform());
        bar->_needleAnchor = &anchor->transform();
    }

    // The listener stays awake while the panel is closed.
    rig.listener = scene.CreateObject("EvolveBarListener")->AddComponent<EvolveBarListener>();
    // The listener switches the bar's root, so track, needle, items and title come and go
    // together.
    rig.listener->_evolveBar = &root->gameObject();
    rig.bar = bar;
    // Neither the bar nor the listener has been given a signal bus at this point. Until the bar's
    // Bind and the listener's Construct supply one, they follow no year or level signals.
    rt.EndConstruction();
    return rig;
}


EvolveIncrement* BuildEvolveRatePanel(engine::ui::RectTransform* parent, Vector2 at) {
    // A dark pill: the rate the saved year gives, an arrow, the rate one more year gives.
    auto* back = CreateUI<engine::ui::Image>("EvolveRatePanel", parent, at, {260, 68});
    back->sprite = engine::SpriteLibrary::Builtin(engine::BuiltinSprite::RoundedRect);
    back->type = engine::ui::Image::Type::Sliced;
    back->SetColor(Color(0.08f, 0.1f, 0.18f, 0.92f));
    back->raycastTarget = false;
    auto* rect = back->gameObject().GetComponent<RectTransform>();
    auto* arrow = CreateUI<engine::ui::Image>("Arrow", rect, {0, 0}, {34, 34});
    arrow->sprite = EvolveArrowSprite(arrow->runtime());
    arrow->SetColor(Color::Hex(0xffd23f));
    arrow->raycastTarget = false;
    auto* panel = back->gameObject().AddComponent<EvolveIncrement>();
    // The panel to hide is the component's own object. Hiding it therefore also runs OnDisable and
    // ends the subscription, and showing it again subscribes anew and refreshes.
    panel->_progressPanel = &back->gameObject();
    // Both texts hold "1.0" until the first Refresh that has eras and rates to work with; no rates
    // are set here.
    panel->_currentRate = engine::ui::CreateLabel("CurrentRate", rect, {-70, 0}, {104, 60}, "1.0", 44);
    panel->_nextRate = engine::ui::CreateLabel("NextRate", rect, {70, 0}, {104, 60}, "1.0", 44, Color::Hex(0x3ad06a));
    for (engine::ui::Text* t : {panel->_currentRate, panel->_nextRate}) t->raycastTarget = false;
    return panel;
}

} // namespace Game
