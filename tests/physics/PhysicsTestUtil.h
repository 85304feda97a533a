#pragma once
// Shared scene helpers for the physics tests.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine;

// Records every trigger callback on its object as "<kind>:<other object's name>".
struct TriggerLog : Component {
    std::vector<std::string>* out = nullptr;
    explicit TriggerLog(std::vector<std::string>* o) : out(o) {}
    void Note(const char* kind, Collider& other) {
        out->push_back(gameObject().name() + "." + kind + ":" + other.gameObject().name());
    }
    void OnTriggerEnter(Collider& o) override { Note("Enter", o); }
    void OnTriggerStay(Collider& o) override { Note("Stay", o); }
    void OnTriggerExit(Collider& o) override { Note("Exit", o); }
};

inline BoxCollider* AddBox(GameObject* go, Vector3 size, bool trigger) {
    auto* c = go->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->isTrigger = trigger;
    return c;
}

inline Rigidbody* AddKinematic(GameObject* go) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    return rb;
}

// One frame of exactly one fixed step.
constexpr float kStep = 0.02f;

} // namespace physics_test
