#pragma once
// A list with a current item, stepped forward and back. An index before the first
// or past the last item reads as the first item.
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Trellan {

template <class T>
class CircularList {
public:
    void Add(const T& item) { list_.push_back(item); }
    // Removes the first equal element; the current index stays where it was.
    bool Remove(const T& item) {
        auto it = std::find(list_.begin(), list_.end(), item);
        if (it == list_.end()) return false;
        list_.erase(it);
        return true;
    }
    // Throws std::out_of_range on an empty list.
    const T& GetCurrentItem() {
        if (list_.empty()) throw std::out_of_range("CircularList: empty list");
        // Any index outside the list restarts at the first item, including the -2
        // that Previous() reaches before anything was taken.
        if (currentIndex_ < 0 || size_t(currentIndex_) >= list_.size()) currentIndex_ = 0;
        return list_[size_t(currentIndex_)];
    }
    const T& Next() {
        ++currentIndex_;
        return GetCurrentItem();
    }
    const T& Previous() {
        --currentIndex_;
        return GetCurrentItem();
    }
    int Count() const { return int(list_.size()); }

private:
    std::vector<T> list_;
    int currentIndex_ = -1; // nothing taken yet
};

} // namespace Trellan
