// DebugLines: overlay lines that code draws for developers (a contact normal, a path); a front-end that
// draws installs the service and shows them for a frame, everywhere else drawing them costs nothing.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/object/World.h"

#include <vector>

namespace platform
{
struct DebugLine
{
    Vector3 from;
    Vector3 to;
    Color color;
};

class DebugLines
{
public:
    // Queues a line for this frame when the world has a DebugLines service; does nothing otherwise.
    static void Draw(const World& world, Vector3 from, Vector3 to, Color color = Color::White())
    {
        if (auto* lines = world.FindService<DebugLines>())
            lines->m_Lines.push_back({from, to, color});
    }

    const std::vector<DebugLine>& Lines() const { return m_Lines; }
    // The drawer clears the list once it has shown a frame.
    void Clear() { m_Lines.clear(); }

private:
    std::vector<DebugLine> m_Lines;
};
} // namespace platform
