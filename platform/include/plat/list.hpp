// An ordered list of shared object references that tolerates removal while
// it is being walked, also from inside nested walks of the same list.
//
// Slots are nulled on removal and compacted only when no walk is active, so a
// walk never skips or revisits an element; an element appended during a walk
// is visited by that walk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace plat {

template <typename T>
class TList {
public:
    using Ref = std::shared_ptr<T>;

    class iterator {
    public:
        iterator(TList* list, std::size_t index) : list_(list), index_(index) {
            if (list_) {
                ++list_->walkers_;
                skip();
            }
        }
        iterator(const iterator&) = delete;
        iterator& operator=(const iterator&) = delete;
        ~iterator() {
            if (list_) list_->end_walk();
        }
        // The iterator holds its own reference, so the element stays valid
        // for the whole loop body even when it is removed from the list.
        const Ref& operator*() const { return current_; }
        iterator& operator++() {
            ++index_;
            skip();
            return *this;
        }
        bool operator!=(std::nullptr_t) const { return list_ && index_ < list_->slots_.size(); }

    private:
        void skip() {
            while (index_ < list_->slots_.size() && !list_->slots_[index_]) ++index_;
            current_ = index_ < list_->slots_.size() ? list_->slots_[index_] : nullptr;
        }
        TList* list_;
        std::size_t index_;
        Ref current_;
    };

    iterator begin() { return iterator(this, 0); }
    std::nullptr_t end() { return nullptr; }

    void add_last(Ref ref) {
        if (ref) {
            slots_.push_back(std::move(ref));
            ++count_;
        }
    }
    // Removes the first occurrence; returns whether it was present.
    bool remove(const T* object) {
        for (auto& slot : slots_) {
            if (slot && slot.get() == object) {
                slot.reset();
                --count_;
                compact_if_idle();
                return true;
            }
        }
        return false;
    }
    void clear() {
        for (auto& slot : slots_) slot.reset();
        count_ = 0;
        compact_if_idle();
    }
    bool contains(const T* object) const {
        return std::any_of(slots_.begin(), slots_.end(),
                           [&](const Ref& r) { return r.get() == object; });
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Ref first() const {
        for (auto& slot : slots_)
            if (slot) return slot;
        return nullptr;
    }
    Ref last() const {
        for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
            if (*it) return *it;
        return nullptr;
    }

private:
    void end_walk() {
        --walkers_;
        compact_if_idle();
    }
    void compact_if_idle() {
        if (walkers_ == 0 && count_ != slots_.size())
            slots_.erase(std::remove(slots_.begin(), slots_.end(), nullptr), slots_.end());
    }

    std::vector<Ref> slots_;
    std::size_t count_ = 0;
    int walkers_ = 0;
};

template <typename T>
using List = std::shared_ptr<TList<T>>;

template <typename T>
List<T> CreateList() {
    return std::make_shared<TList<T>>();
}
template <typename T, typename U>
void ListAddLast(const List<T>& list, const std::shared_ptr<U>& object) {
    if (list) list->add_last(object);
}
template <typename T, typename U>
void ListRemove(const List<T>& list, const U* object) {
    if (list) list->remove(object);
}
template <typename T, typename U>
void ListRemove(const List<T>& list, const std::shared_ptr<U>& object) {
    if (list) list->remove(object.get());
}
template <typename T>
void ClearList(const List<T>& list) {
    if (list) list->clear();
}

}  // namespace plat
