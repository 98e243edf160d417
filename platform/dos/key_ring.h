#pragma once
// Keys typed ahead, oldest first, in a ring of fixed size. A key that finds the ring full is
// lost, as on a full keyboard buffer.

#include <cstddef>

namespace dos {

template <typename Key, size_t Size>
class KeyRing {
  public:
    static constexpr size_t capacity = Size;

    size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Key& front() const { return keys_[first_]; }

    void push_back(const Key& key) {
        if (count_ < Size) {
            keys_[(first_ + count_) % Size] = key;
            ++count_;
        }
    }

    // Ahead of every key waiting.
    void push_front(const Key& key) {
        if (count_ < Size) {
            first_ = (first_ + Size - 1) % Size;
            keys_[first_] = key;
            ++count_;
        }
    }

    // The ring is not empty.
    Key pop_front() {
        const Key key = keys_[first_];
        first_ = (first_ + 1) % Size;
        --count_;
        return key;
    }

  private:
    Key keys_[Size] = {};
    size_t first_ = 0;
    size_t count_ = 0;
};

}  // namespace dos
