#pragma once
// Position, rotation and scale of a scene object within its parent. The world
// matrix is cached and recomputed lazily after a change up the hierarchy.
//
// A change marks the subtree dirty but stops at nodes already dirty: below a dirty
// node everything is dirty (a node is only recomputed after its parent), so a
// subtree nobody reads costs nothing however often its root moves. A parent with a
// zero scale collapses its children onto its position; the inverses used to set a
// world pose under it never produce NaN.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SmallVector.h"

namespace engine {

class GameObject;
class Transform;

// Told when a transform it listens to becomes dirty: it, an ancestor or its parent
// changed since it was last read. A transform already dirty tells nobody again (the
// first change did), so a listener reads it back before it hears of the next one.
class TransformListener {
public:
    virtual void OnTransformChanged(Transform& t) = 0;

protected:
    TransformListener() = default;
    ~TransformListener() = default;

private:
    friend class Transform;
    TransformListener* nextListener_ = nullptr;
};

// Told of changes to a node's place in the tree: its children added, removed or
// reordered, its own parent changed, its object switched on or off. One per node,
// and only the UI's rect transform is one (it tells the layouts that read the node;
// the UI finds a node's rect through it).
class HierarchyListener {
public:
    virtual void OnChildrenChanged() = 0;
    virtual void OnParentChanged() = 0;
    virtual void OnActiveChanged() = 0;

protected:
    HierarchyListener() = default;
    ~HierarchyListener() = default;
};

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    ~Transform() override;

    GameObject& gameObject() const { return owner_; }

    // Hierarchy
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values stay.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(size_t(index)); }
    // The first few children live inside the node, so a pickup landing in an empty
    // slot allocates nothing; a node that takes many in play reserves them ahead.
    using Children = SmallVector<Transform*, 4>;
    const Children& children() const { return children_; }
    void ReserveChildren(size_t count) { children_.reserve(count); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(int(1u << 30)); }
    bool IsChildOf(const Transform& other) const;
    Transform* root();
    // Finds a descendant by a "a/b/c" path of names.
    Transform* Find(std::string_view path) const;

    // Local pose
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // World pose
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return math::ToEuler(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    const Matrix4& localToWorldMatrix() const;
    // Singular (a zero scale up the chain): the zero axes map to 0 instead of infinity.
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1)); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& worldUp = {0, 1, 0});

    // Moves after every change of this transform or an ancestor (renderers and
    // physics use it to skip work); reading it brings the world pose up to date.
    unsigned changeStamp() const {
        if (dirty_) Recompute();
        return stamp_;
    }
    // The physics listens to the transforms its colliders stand on.
    void AddListener(TransformListener* l);
    void RemoveListener(TransformListener* l);
    void SetHierarchyListener(HierarchyListener* l) { hierarchy_ = l; }
    HierarchyListener* hierarchyListener() const { return hierarchy_; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scene;
    void MarkDirty();
    void Recompute() const;
    // Where a world point lies in the parent's space (the world itself without one).
    Vector3 ParentLocal(const Vector3& worldPoint) const;
    void DetachFromParent();
    // Appends a child whose parent_ is already this.
    void AddChild(Transform* child);
    // This node's place among its parent's children, from the place it last had:
    // removing a sibling before it moves it only down, so the search is short.
    size_t IndexInParent() const;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    TransformListener* listeners_ = nullptr;
    HierarchyListener* hierarchy_ = nullptr;
    Children children_;
    mutable uint32_t siblingHint_ = 0; // where it last stood in parent_->children_
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    mutable Matrix4 world_{1};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1};
    mutable bool dirty_ = true;
    mutable unsigned stamp_ = 0;
};

} // namespace engine
