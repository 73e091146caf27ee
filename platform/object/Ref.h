// Ref<T>: the only way to hold another object or component past a call; reads as none once its target is
// gone.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform
{
// Shared by a target and every Ref to it; the target clears it when it is destroyed.
struct LifeToken
{
    bool alive = true;
};

// Base of everything a Ref can point at (scene objects and components).
class Trackable
{
public:
    Trackable() : m_Life(std::make_shared<LifeToken>()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { m_Life->alive = false; }

    const std::shared_ptr<LifeToken>& Life() const { return m_Life; }
    // True until the engine has destroyed this target.
    bool IsAlive() const { return m_Life->alive; }

protected:
    void MarkDestroyed() { m_Life->alive = false; }

private:
    std::shared_ptr<LifeToken> m_Life;
};

template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Life(target ? target->Life() : nullptr), m_Target(target) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_Life(other.LifeHandle()), m_Target(other.Raw())
    {
    }

    // False when never set, cleared, or when the target has been destroyed.
    explicit operator bool() const { return m_Target && m_Life->alive; }
    T* Get() const { return *this ? m_Target : nullptr; }
    T* operator->() const
    {
        assert(*this && "dereferencing a Ref whose target is gone");
        return m_Target;
    }
    T& operator*() const { return *operator->(); }
    void Reset()
    {
        m_Life.reset();
        m_Target = nullptr;
    }

    // A Ref to a destroyed target compares equal to an empty one.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

    // For conversions and serialisation: the pointer even when the target is gone. Never dereference it.
    T* Raw() const { return m_Target; }
    const std::shared_ptr<LifeToken>& LifeHandle() const { return m_Life; }

private:
    std::shared_ptr<LifeToken> m_Life;
    T* m_Target = nullptr;
};
} // namespace platform
