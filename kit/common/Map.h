#pragma once
// A two-way dictionary: look up a value by its key or a key by its value.
#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace Trellan {

template <class T1, class T2>
class Map {
public:
    using Forward = std::unordered_map<T1, T2>;
    using Reverse = std::unordered_map<T2, T1>;

    Map() = default;
    explicit Map(size_t capacity) {
        forwardDictionary_.reserve(capacity);
        reverseDictionary_.reserve(capacity);
    }
    // Throws std::invalid_argument when a value repeats.
    static Map FromForward(Forward forward) {
        Map map;
        Invert(forward, map.reverseDictionary_, "Map: a value appears twice");
        map.forwardDictionary_ = std::move(forward);
        return map;
    }
    // Throws std::invalid_argument when a key repeats.
    static Map FromReverse(Reverse reverse) {
        Map map;
        Invert(reverse, map.forwardDictionary_, "Map: a key appears twice");
        map.reverseDictionary_ = std::move(reverse);
        return map;
    }

    // Each direction replaces what it held: after Add(1, x), Add(2, x) the key 1
    // still gives x while x gives 2.
    void Add(const T1& key, const T2& value) {
        forwardDictionary_[key] = value;
        reverseDictionary_[value] = key;
    }
    bool TryGetValue(const T1& key, T2& value) const { return TryGet(forwardDictionary_, key, value); }
    bool TryGetKey(const T2& value, T1& key) const { return TryGet(reverseDictionary_, value, key); }
    // Throw std::out_of_range when absent.
    const T2& GetValue(const T1& key) const { return forwardDictionary_.at(key); }
    const T1& GetKey(const T2& value) const { return reverseDictionary_.at(value); }

    int Count() const { return int(forwardDictionary_.size()); }

    // Walks the (key, value) pairs.
    typename Forward::const_iterator begin() const { return forwardDictionary_.begin(); }
    typename Forward::const_iterator end() const { return forwardDictionary_.end(); }

private:
    template <class From, class To>
    static void Invert(const From& from, To& to, const char* duplicate) {
        for (const auto& [a, b] : from)
            if (!to.emplace(b, a).second) throw std::invalid_argument(duplicate);
    }
    template <class D, class K, class V>
    static bool TryGet(const D& dict, const K& k, V& out) {
        auto it = dict.find(k);
        if (it == dict.end()) return false;
        out = it->second;
        return true;
    }

    Forward forwardDictionary_;
    Reverse reverseDictionary_;
};

} // namespace Trellan
