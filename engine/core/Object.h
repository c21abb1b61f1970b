#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ConfigError.h"

namespace hl {

// Base of everything a scene holds. Each object has a run-unique id and a life
// token that references watch, so a reference to a destroyed object reads as
// empty instead of dangling.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint64_t instanceId() const { return id_; }
    const std::shared_ptr<bool>& lifeToken() const { return alive_; }
    bool isDestroyed() const { return !*alive_; }
    // Text form used by log lines with a context object.
    virtual std::string describe() const;

protected:
    void markDestroyed() { *alive_ = false; }

private:
    uint64_t id_;
    std::shared_ptr<bool> alive_;
};

// A weak reference to a scene object or component. Empty once the target is
// destroyed. Dereferencing an empty reference is a configuration fault.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p), token_(p ? p->lifeToken() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return (p_ && *token_) ? p_ : nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        p_ = nullptr;
        token_.reset();
    }

private:
    T& deref() const {
        T* q = get();
        if (!q) throw ConfigError("missing reference");
        return *q;
    }
    T* p_ = nullptr;
    std::shared_ptr<bool> token_;
};

}  // namespace hl
