#pragma once
// The debug-options panel's registry: containers of typed values (int or float, with
// an optional range that limits what the panel lets a tester enter) and parameterless
// buttons, each under a category. The panel lists categories in the order first met
// and the entries of a category in the order given. Values are read and written in
// place; the registry never copies them.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

struct DebugOption {
    enum class Kind : uint8_t { Int, Float, Button };
    Kind kind = Kind::Button;
    std::string category;
    std::string label;
    // The member behind the entry: unique where labels repeat (the panel's id).
    std::string name;
    int* intValue = nullptr;
    float* floatValue = nullptr;
    bool ranged = false;
    float min = 0, max = 0;
    std::function<void()> action;

    static DebugOption Int(std::string category, std::string label, int& value);
    static DebugOption Int(std::string category, std::string label, int& value, int min, int max);
    static DebugOption Float(std::string category, std::string label, float& value);
    static DebugOption Float(std::string category, std::string label, float& value, float min, float max);
    static DebugOption Button(std::string category, std::string label, std::function<void()> action);

    DebugOption Named(std::string memberName) && {
        name = std::move(memberName);
        return std::move(*this);
    }

    // Stores `v` in the value, held inside the range when there is one.
    void SetInt(int v) const;
    void SetFloat(float v) const;
};

struct DebugOptionContainer {
    std::string name;
    std::vector<DebugOption> options;
};

class DebugOptionsRegistry final : public RuntimeService {
public:
    explicit DebugOptionsRegistry(Runtime&) {}

    // Replaces a container of the same name.
    void AddContainer(DebugOptionContainer container);
    void RemoveContainer(const std::string& name);
    const std::vector<DebugOptionContainer>& containers() const { return containers_; }

    // The categories in panel order.
    std::vector<std::string> Categories() const;
    // The entry of this member name, or null.
    const DebugOption* Find(const std::string& name) const;
    // Presses a button as the panel does; false when there is no button of that name.
    bool Press(const std::string& name) const;

private:
    std::vector<DebugOptionContainer> containers_;
};

} // namespace engine
