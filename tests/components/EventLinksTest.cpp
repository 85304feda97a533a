// Handlers added to other objects' events through one set: removed together by Clear
// and by the set's end, and never touching an event whose object has gone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "kit/components/Event.h"

namespace {

struct Source : engine::Component {
    Trellan::Event<int> Fired;
    Trellan::Event<> Pinged;
};

struct EventLinksTest : ::testing::Test {
    engine::Runtime rt;
    Source* a = engine::CreateObject("a")->AddComponent<Source>();
    Source* b = engine::CreateObject("b")->AddComponent<Source>();
    std::vector<int> heard;
};

TEST_F(EventLinksTest, ClearAndTheSetsEndRemoveEveryLinkAndNothingElse) {
    a->Fired.Add([this](int v) { heard.push_back(-v); }); // someone else's handler
    {
        Trellan::EventLinks links;
        EXPECT_TRUE(links.Add(a, a->Fired, [this](int v) { heard.push_back(v); }));
        links.Add(b, b->Pinged, [this] { heard.push_back(100); });
        EXPECT_FALSE(links.Add(a, a->Fired, Trellan::Event<int>::Handler{})) << "an empty handler is not linked";
        for (int i = 0; i < 4; ++i) links.Add(b, b->Fired, [this](int v) { heard.push_back(1000 + v); });
        EXPECT_EQ(links.size(), 6u) << "more links than the set keeps in itself";
        a->Fired(1);
        b->Pinged();
        links.Clear(); // as on disable
        EXPECT_FALSE(b->Fired.HasSubscribers());
        a->Fired(2);
        b->Pinged();
        links.Add(a, a->Fired, [this](int v) { heard.push_back(v * 10); }); // and the next enable
        a->Fired(3);
    }
    a->Fired(4); // the set has gone with its owner
    EXPECT_EQ(heard, (std::vector<int>{-1, 1, 100, -2, -3, 30, -4}));
    EXPECT_TRUE(a->Fired.HasSubscribers());
    EXPECT_FALSE(b->Pinged.HasSubscribers());
}

TEST_F(EventLinksTest, AnEventWhoseObjectWentFirstIsLeftAlone) {
    auto links = std::make_unique<Trellan::EventLinks>();
    links->Add(a, a->Fired, [this](int v) { heard.push_back(v); });
    links->Add(b, b->Fired, [this](int v) { heard.push_back(v); });
    engine::Destroy(&a->gameObject());
    rt.Step(1.f / 60); // `a` and its event are freed: the sanitizer sees any touch
    links->Clear();
    EXPECT_FALSE(b->Fired.HasSubscribers());
    links->Add(b, b->Fired, [this](int v) { heard.push_back(v); });
    engine::Destroy(&b->gameObject());
    rt.Step(1.f / 60);
    links.reset();
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventLinksTest, ClearedFromItsOwnHandlerTheRestOfTheRaiseIsSkipped) {
    Trellan::EventLinks links;
    links.Add(a, a->Fired, [&](int) {
        heard.push_back(1);
        links.Clear();
    });
    links.Add(a, a->Fired, [this](int) { heard.push_back(2); });
    a->Fired(0);
    a->Fired(0);
    EXPECT_EQ(heard, (std::vector<int>{1}));
}

} // namespace
