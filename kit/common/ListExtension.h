#pragma once
// Picks, shuffles and conversions over lists. Every random draw comes from the
// caller's engine::Random (the runtime's), so a seeded headless run repeats exactly.
#include <cstdint>
#include <deque>
#include <queue>
#include <stack>
#include <string>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace Trellan {

template <class T>
class IWeightedItem {
public:
    virtual ~IWeightedItem() = default;
    virtual T Value() const = 0;
    virtual int Weight() const = 0;
};

class ListExtension {
public:
    // The element at index clamped into the list; the list must not be empty.
    template <class M>
    static const M& GetClamped(const std::vector<M>& list, int index) {
        RequireItems(list.size(), "GetClamped");
        if (index < 0) return list.front();
        if (size_t(index) >= list.size()) return list.back();
        return list[size_t(index)];
    }

    template <class M>
    static const M& GetRandom(engine::Random& random, const std::vector<M>& list) {
        RequireItems(list.size(), "GetRandom");
        return list[size_t(GetRandomIndex(random, list))];
    }

    // 0 for an empty list.
    template <class M>
    static int GetRandomIndex(engine::Random& random, const std::vector<M>& list) {
        return random.Range(0, int(list.size()));
    }

    // One element with probability proportional to its Weight(). Elements are
    // weighted items or pointers to them; the list must not be empty.
    template <class M>
    static const M& GetWeightedRandom(engine::Random& random, const std::vector<M>& list) {
        RequireItems(list.size(), "GetWeightedRandom");
        long long total = 0; // wide so many large weights cannot overflow
        for (const M& item : list) total += WeightOf(item);
        float r = float(total) * random.Value();
        for (const M& item : list) {
            const int weight = WeightOf(item);
            if (r < float(weight)) return item;
            r -= float(weight);
        }
        return list.back(); // rounding left r just past the last weight
    }

    // A shuffled copy; source is left as it was.
    template <class M>
    static std::vector<M> Shuffle(engine::Random& random, const std::vector<M>& source) {
        std::vector<M> list = source;
        for (size_t i = list.size(); i > 1;) {
            const size_t j = size_t(random.Range(0, int(i)));
            --i;
            std::swap(list[j], list[i]);
        }
        return list;
    }

    template <class M>
    static void Swap(std::vector<M>& list, int index1, int index2) {
        if (index1 < 0 || index2 < 0 || size_t(index1) >= list.size() || size_t(index2) >= list.size())
            throw std::out_of_range("ListExtension::Swap: index outside the list");
        std::swap(list[size_t(index1)], list[size_t(index2)]);
    }

    // The first element leaves first.
    template <class M>
    static std::queue<M> ToQueue(const std::vector<M>& list) {
        return std::queue<M>(std::deque<M>(list.begin(), list.end()));
    }

    // The last element ends on top.
    template <class M>
    static std::stack<M> ToStack(const std::vector<M>& list) {
        return std::stack<M>(std::deque<M>(list.begin(), list.end()));
    }

private:
    static void RequireItems(size_t count, const char* what) {
        if (count == 0) throw std::out_of_range(std::string("ListExtension::") + what + ": empty list");
    }

    template <class M>
    static int WeightOf(const M& item) {
        if constexpr (requires { item->Weight(); }) return item->Weight();
        else return item.Weight();
    }
};

} // namespace Trellan
