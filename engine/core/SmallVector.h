#pragma once
// A vector of plain values whose first N live inside it: a transform's children,
// where most nodes have a handful and a child moved under a node that had none in
// play should not allocate. Grows on the heap past N, like std::vector. Not copyable
// (its owner is not either).
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

template <class T, size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T> && N > 0);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    SmallVector() = default;
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return heap_ ? capacity_ : N; }

    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    std::reverse_iterator<const T*> rbegin() const { return std::reverse_iterator<const T*>(end()); }
    std::reverse_iterator<const T*> rend() const { return std::reverse_iterator<const T*>(begin()); }

    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    const T& at(size_t i) const {
        if (i >= size_) throw std::out_of_range("SmallVector::at");
        return data()[i];
    }
    T& back() { return data()[size_ - 1]; }

    void reserve(size_t n) {
        if (n > capacity()) Grow(n);
    }
    void push_back(T value) {
        if (size_ == capacity()) Grow(2 * capacity());
        data()[size_++] = value;
    }
    void pop_back() { --size_; }
    T* erase(T* first, T* last) {
        std::copy(last, end(), first);
        size_ -= size_t(last - first);
        return first;
    }
    T* erase(T* pos) { return erase(pos, pos + 1); }
    T* insert(T* pos, T value) {
        const size_t at = size_t(pos - begin());
        push_back(value);
        std::rotate(begin() + at, end() - 1, end());
        return begin() + at;
    }

private:
    T* data() { return heap_ ? heap_.get() : inline_; }
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    void Grow(size_t n) {
        auto bigger = std::make_unique<T[]>(n);
        std::copy(begin(), end(), bigger.get());
        heap_ = std::move(bigger);
        capacity_ = n;
    }

    size_t size_ = 0, capacity_ = 0;
    std::unique_ptr<T[]> heap_;
    T inline_[N]{};
};

} // namespace engine
