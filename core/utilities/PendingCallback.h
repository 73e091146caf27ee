// PendingCallback: the completion callback a hider holds until its transition arrives.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace Tandrel::Core::Utilities
{
// A pending completion callback, or none.
class PendingCallback
{
public:
    using Callback = std::function<void()>;

    // Replaces what was pending; the replaced callback is never called.
    void Set(Callback callback)
    {
        m_Callback = std::move(callback);
        ++m_Version;
    }
    void Clear() { Set(nullptr); }
    bool IsPending() const { return static_cast<bool>(m_Callback); }

    // Calls the pending callback, if any, then clears the slot. A callback that hands in a new one while it
    // runs (by starting the same transition again) keeps that new one pending.
    void CallAndClear()
    {
        if (!m_Callback)
            return;
        // A copy, so that replacing the slot during the call cannot destroy the function that is running.
        Callback running = m_Callback;
        const std::uint32_t version = m_Version;
        running();
        if (m_Version == version)
            m_Callback = nullptr;
    }

private:
    Callback m_Callback;
    std::uint32_t m_Version = 0;
};
} // namespace Tandrel::Core::Utilities
