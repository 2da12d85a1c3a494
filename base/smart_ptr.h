// Non-intrusive shared pointer: one separately allocated node holds the count and the
// pointee, and deletes the pointee when the last holder lets go.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/error.h"

template <class T>
class smart_ptr {
public:
    struct counter_t {
        std::atomic<int32_t> count{0};
        virtual ~counter_t() = default;
        virtual void dispose() = 0;
    };
    struct object_t : counter_t {
        T* object;
        explicit object_t(T* p) : object(p) {}
        void dispose() override { delete object; }
    };

    smart_ptr() = default;
    explicit smart_ptr(T* p) : node_(make_node(p)) {}
    smart_ptr(const smart_ptr& other) : node_(other.node_) { retain(node_); }
    smart_ptr(smart_ptr&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    virtual ~smart_ptr() { release(node_); }

    smart_ptr& operator=(const smart_ptr& other) {
        if (node_ == other.node_) return *this;
        retain(other.node_);
        release(node_);
        node_ = other.node_;
        return *this;
    }
    smart_ptr& operator=(smart_ptr&& other) noexcept {
        if (this != &other) {
            release(node_);
            node_ = other.node_;
            other.node_ = nullptr;
        }
        return *this;
    }

    // Resetting to the pointer already held keeps it: a second node would delete it twice.
    void reset(T* p = nullptr) {
        if (p && p == get()) return;
        object_t* fresh = make_node(p);
        release(node_);
        node_ = fresh;
    }

    T* get() const { return node_ ? node_->object : nullptr; }
    explicit operator bool() const { return node_ != nullptr; }

    T* operator->() const {
        if (!node_) throw_logical_error("smart_ptr<X>::operator ->", 97);
        return node_->object;
    }
    T& operator*() const {
        if (!node_) throw_logical_error("smart_ptr<X>::operator *", 98);
        return *node_->object;
    }

    int32_t use_count() const { return node_ ? node_->count.load() : 0; }

private:
    static object_t* make_node(T* p) {
        if (!p) return nullptr;
        // The object is ours from here on: if its node cannot be had, it must not leak.
        std::unique_ptr<T> owned(p);
        auto* node = new object_t(p);
        owned.release();
        node->count = 1;
        return node;
    }
    static void retain(object_t* node) {
        if (node) ++node->count;
    }
    static void release(object_t*& node) {
        if (node && --node->count == 0) {
            node->dispose();
            delete node;
        }
        node = nullptr;
    }

    object_t* node_ = nullptr;
};
