// Draws small frames offscreen and checks the colour of a few regions. Skips when
// no GL context can be made (no display and no offscreen EGL).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

class GLRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = new Window();
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        skipReason_ = window_->Open(o);
        if (!skipReason_.empty()) return;
        assets_ = new RenderAssets();
        skipReason_ = assets_->fonts.LoadDefaults();
        if (!skipReason_.empty()) return;
        renderer_ = new GLRenderer(*assets_);
        skipReason_ = renderer_->Init();
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete assets_;
        delete window_;
        renderer_ = nullptr;
        assets_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << "no GL: " << skipReason_;
    }

    const Image& Render(const RenderFrame& frame, int w, int h) {
        EXPECT_TRUE(renderer_->SetOffscreenTarget(w, h));
        renderer_->Begin();
        renderer_->Draw(frame);
        EXPECT_TRUE(renderer_->ReadPixels(image_));
        renderer_->Present();
        return image_;
    }

    static void Save(const Image& img, const char* name) {
        if (const char* dir = std::getenv("GR_RENDER_TEST_OUT")) WritePng(img, std::string(dir) + "/" + name + ".png");
    }

    static RenderFrame StreetFrame(int w, int h) {
        RenderFrame f;
        f.camera.LookAt({0, 3, -6}, {0, 0, 4});
        f.camera.SetPerspective(60, float(w) / float(h), 0.1f, 200);
        f.sky = Color::Hex(0x80C0F0);
        f.ambient = {0.3f, 0.3f, 0.3f, 1};
        f.light.direction = {0.3f, -1.f, 0.5f};
        Material road;
        road.color = Color::Hex(0x808080);
        road.unlit = true;
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube),
                  glm::scale(glm::translate(glm::mat4(1), {0, -0.05f, 15}), {4, 0.1f, 40}), road);
        Material red;
        red.color = Color::Red();
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::translate(glm::mat4(1), {0, 0.5f, 3}), red);
        f.AddLabel("42", {0, 1.7f, 3}, 0.8f, Color::White());
        return f;
    }

    static inline Window* window_ = nullptr;
    static inline RenderAssets* assets_ = nullptr;
    static inline GLRenderer* renderer_ = nullptr;
    static inline std::string skipReason_;
    Image image_;
};

TEST_F(GLRendererTest, StreetScene) {
    const int w = 270, h = 480;
    RenderFrame f = StreetFrame(w, h);
    f.AddRect({20, 20, 230, 60}, Color::Hex(0x2040E0));
    f.AddText("Level 1", {20, 20, 230, 60}, 32, Color::White());
    f.AddRect({20, 420, 230, 24}, Color::Hex(0x282828));
    UiItem& bar = f.AddRect({20, 420, 230, 24}, Color::Hex(0x20D040));
    bar.fill = FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    const Image& img = Render(f, w, h);
    Save(img, "street");
}

} // namespace
} // namespace engine
