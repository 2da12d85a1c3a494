// Reference-counting owners for platform objects (the engine's COM-style interfaces).
// com_base holds one reference; com_ptr<T> adds typed access for an interface T that derives
// from platform::Unknown and names its own id as T::interface_id.
#pragma once
#include "platform/win/win.h"

// Raisers shared by every com_ptr instance: the message does not name the interface.
[[noreturn]] void com_ptr_query_failed(int line, HRESULT result);
[[noreturn]] void com_ptr_null_access();

class com_base {
public:
    com_base() = default;
    ~com_base() { Release(); }
    com_base(const com_base&) = delete;
    com_base& operator=(const com_base&) = delete;

    void Release() {
        if (raw_) raw_->Release();
        raw_ = nullptr;
    }

protected:
    // Takes a new reference first and drops the old one after, so holding the same object
    // again never lets its count touch zero.
    void Hold(platform::Unknown* fresh) {
        if (fresh) fresh->AddRef();
        if (raw_) raw_->Release();
        raw_ = fresh;
    }

    platform::Unknown* raw_ = nullptr;
};

// Selects the constructors that ask another interface pointer for T.
struct com_query_t {};
inline constexpr com_query_t com_query{};

template <class T>
class com_ptr : public com_base {
public:
    com_ptr() = default;
    com_ptr(T* raw) { Hold(raw); }
    com_ptr(const com_ptr& other) : com_base() { Hold(other.raw_); }
    com_ptr& operator=(const com_ptr& other) {
        Hold(other.raw_);
        return *this;
    }
    com_ptr& operator=(T* raw) {
        Hold(raw);
        return *this;
    }

    // Asks `source` for T (context line 194) or for the interface `id` (line 195); a null source
    // answers E_POINTER. A failed answer raises.
    com_ptr(com_query_t, platform::Unknown* source) { Query(source, T::interface_id, 194); }
    com_ptr(com_query_t, platform::Unknown* source, platform::InterfaceId id) {
        Query(source, id, 195);
    }

    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!raw_) com_ptr_null_access();
        return *static_cast<T*>(raw_);
    }

    // For calls that hand out a new reference through an out-parameter: whatever was held is
    // released first.
    platform::Unknown** out() {
        Release();
        return &raw_;
    }

    T* get() const { return static_cast<T*>(raw_); }
    explicit operator bool() const { return raw_ != nullptr; }

private:
    void Query(platform::Unknown* source, platform::InterfaceId id, int line) {
        HRESULT result = E_POINTER;
        if (source) {
            Release();
            result = source->QueryInterface(id, &raw_);
        }
        if (FAILED(result)) com_ptr_query_failed(line, result);
    }
};
