/*
 * Has a factory taken from a container build a prefab, and checks that the component inside it is
 * injected before its Awake and handed back. The runtime, the wallet and the factory are all bound
 * before the factory is resolved. Templates that cannot yield the component must give null.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/di/PrefabFactory.h"

using namespace engine;
using engine::di::Container;
using engine::di::PrefabFactory;

namespace prefab_test {

struct Wallet {
    int coins = 0;
};

struct Coin : Component {
    using Factory = PrefabFactory<Coin>;
    void Construct(Wallet& w) { wallet = &w; }
    // Records the order at the moment it matters: a look at the pointer after Create could not
    // tell whether Construct ran before or after Awake.
    void Awake() override { injectedBeforeAwake = wallet != nullptr; }
    Wallet* wallet = nullptr;
    bool injectedBeforeAwake = false;
};

// The component sits on a child, as templates often have it.
Prefab CoinTemplate() {
    return {"Coin", [](Scene& scene, Transform* parent) {
                GameObject* root = scene.CreateObject("Coin", parent);
                scene.CreateObject("Model", &root->transform())->AddComponent<Coin>();
                return root;
            }};
}

} // namespace prefab_test
using namespace prefab_test;

TEST(PrefabFactoryTest, CreatesInjectsBeforeAwakeAndReturnsTheComponent) {
    Runtime rt;
    Container c;
    c.BindInstance(rt);
    c.Bind<Wallet>();
    c.Bind<Coin::Factory>();

    Coin* coin = c.Resolve<Coin::Factory>().Create(CoinTemplate());
    ASSERT_NE(coin, nullptr);
    // The same address shows that the container's own wallet was injected, not a second one.
    EXPECT_EQ(coin->wallet, &c.Resolve<Wallet>());
    EXPECT_TRUE(coin->injectedBeforeAwake);

    // A template without the component, and one without a builder.
    LogCapture log(LogLevel::Error);
    const Prefab empty{"Rock", [](Scene& s, Transform* p) { return s.CreateObject("Rock", p); }};
    EXPECT_EQ(c.Resolve<Coin::Factory>().Create(empty), nullptr);
    EXPECT_TRUE(log.Contains("'Rock' has no prefab_test::Coin"));
    EXPECT_EQ(c.Resolve<Coin::Factory>().Create(Prefab{"Nothing", {}}), nullptr);
}
