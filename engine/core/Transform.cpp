/*
 * Keeps a tree of local positions, rotations and scales and derives the world values from them on
 * demand. A local setter stores its value and marks the node and its descendants dirty; the next
 * world read recomputes the node, bringing its ancestors up to date first. World setters convert
 * into the parent's space and then go through the local ones. Links run both ways, parent_ up and
 * children_ down, so a move has to change both and then mark the node dirty.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

Transform::~Transform() { DetachFromParent(); }

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(siblings.begin() + IndexInParent());
    if (parent_->hierarchy_) parent_->hierarchy_->OnChildrenChanged();
    // Cleared last, because IndexInParent and the hierarchy_ notice still read it.
    parent_ = nullptr;
}

void Transform::AddChild(Transform* child) {
    child->siblingHint_ = uint32_t(children_.size());
    children_.push_back(child);
    if (hierarchy_) hierarchy_->OnChildrenChanged();
}

size_t Transform::IndexInParent() const {
    const auto& s = parent_->children_;
    // The hint is only a guess, so it is clamped and then checked against the list: with hint 5,
    // three earlier siblings gone and six left, the search finds the node at 2 when d is 3. It
    // needs a parent_ whose children_ holds this node, as size() - 1 would wrap on an empty list.
    const size_t h = std::min<size_t>(siblingHint_, s.size() - 1);
    // Removals before it move it down, an insertion before it moves it up: look
    // outwards from where it last stood.
    size_t i = h;
    for (size_t d = 1; s[i] != this && d < s.size(); ++d) {
        if (d <= h && s[h - d] == this) i = h - d;
        else if (h + d < s.size()) i = h + d;
    }
    siblingHint_ = uint32_t(i);
    return i;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return; // would make a cycle
    Vector3 wp{};
    Quaternion wr{};
    Vector3 ws{};
    // World values are derived through the old parent_, so they must be read before the links
    // change.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    bool wasActive = owner_.activeInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->AddChild(this);
    owner_.OnParentChanged(wasActive);
    if (hierarchy_) hierarchy_->OnParentChanged();
    // With the new parent_ in place, the local values are solved back from the saved world ones:
    // world scale 6 under parent scale 2 becomes local 3, and a zero parent axis keeps the world
    // value rather than divide by zero. The fields are written directly, leaving one MarkDirty to
    // cover all three.
    if (worldPositionStays) {
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        Quaternion pr = parent_ ? parent_->rotation() : math::Identity();
        localRotation_ = glm::inverse(pr) * wr;
        localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
        localPosition_ = ParentLocal(wp);
    }
    MarkDirty();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return owner_.RootIndex();
    return int(IndexInParent());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        owner_.SetRootIndex(index);
        return;
    }
    auto& s = parent_->children_;
    const size_t was = IndexInParent();
    s.erase(s.begin() + was);
    // Clamped after the erase, so the highest index is the end of the shortened list: with four
    // children, 9 becomes 3, the last place.
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
    siblingHint_ = uint32_t(index);
    ++stamp_;
    if (size_t(index) != was && parent_->hierarchy_) parent_->hierarchy_->OnChildrenChanged();
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Takes the first matching child at each level without backtracking: for "a/b" only the first "a"
// is searched for "b". An empty path gives this node, a missing name null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::MarkDirty() {
    // Below a dirty node everything is dirty already; the stamps move when the nodes
    // are recomputed.
    if (dirty_) return;
    dirty_ = true;
    // Listeners hear only the change from clean to dirty; a second move before the node is
    // recomputed is silent.
    for (TransformListener* l = listeners_; l; l = l->nextListener_) l->OnTransformChanged(*this);
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::AddListener(TransformListener* l) {
    l->nextListener_ = listeners_;
    listeners_ = l;
}

void Transform::RemoveListener(TransformListener* l) {
    for (TransformListener** at = &listeners_; *at; at = &(*at)->nextListener_)
        if (*at == l) {
            *at = l->nextListener_;
            l->nextListener_ = nullptr;
            return;
        }
}

void Transform::Recompute() const {
    Matrix4 local = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1), localScale_);
    if (parent_) {
        // localToWorldMatrix() refreshes a dirty parent, so this must come before the two lines
        // that read its worldRotation_ and worldScale_ directly.
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // Multiplied axis by axis, so skew from a rotated node under an uneven scale shows in
        // world_ but not here.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    ++stamp_;
}

namespace {
// The inverse of a world matrix, or for a singular one (a zero scale somewhere up
// the chain) the inverse of its rotation and of its non-zero axes, so a point can
// still be placed: the zero axes collapse to the origin rather than to NaN.
Matrix4 SafeInverse(const Matrix4& m) {
    const float det = glm::determinant(m);
    if (std::isfinite(det) && std::fabs(det) > 1e-12f) return glm::inverse(m);
    // For m = T R S: the inverse's rows are the axes over their squared lengths.
    Matrix4 out(0);
    // Scales 2, 0 and 1 without rotation give the rows (0.5, 0, 0), all zeros and (0, 0, 1), so an
    // offset of x = 6 maps to 3 and y to 0.
    for (int i = 0; i < 3; ++i) {
        const Vector3 axis(m[i]);
        const float len2 = glm::dot(axis, axis);
        if (!(len2 > 1e-12f) || !std::isfinite(len2)) continue;
        for (int j = 0; j < 3; ++j) out[j][i] = axis[j] / len2;
    }
    out[3] = Vector4(-Vector3(out * Vector4(Vector3(m[3]), 0)), 1);
    return out;
}
} // namespace

Vector3 Transform::ParentLocal(const Vector3& p) const {
    return parent_ ? Vector3(SafeInverse(parent_->localToWorldMatrix()) * Vector4(p, 1)) : p;
}

Matrix4 Transform::worldToLocalMatrix() const { return SafeInverse(localToWorldMatrix()); }

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) Recompute();
    return world_;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }
Quaternion Transform::rotation() const {
    if (dirty_) Recompute();
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    if (dirty_) Recompute();
    return worldScale_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(ParentLocal(p));
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled, so it keeps its length in world
    // units.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}
void Transform::Rotate(const Vector3& e, bool worldSpace) {
    Quaternion r = math::Euler(e);
    // Multiplying on the left turns about the world axes, on the right about the node's own.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

} // namespace engine
