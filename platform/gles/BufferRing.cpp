// BufferRing: the buffers, their capacities and the one upload of a frame.
#include "platform/gles/BufferRing.h"

#include <algorithm>
#include <limits>

namespace platform
{
// Create gives the ring's buffers their storage, Upload steps to the next one and fills it from
// offset 0, and Release deletes them and resets the state. Create must come before Upload, which
// binds the names made there; the capacities kept here decide when storage is specified anew.
void BufferRing::Create(const GlesApi& gl, size_t initialBytes)
{
    Release(gl);
    gl.genBuffers(static_cast<GLsizei>(kBuffers), m_Buffers.data());
    for (size_t i = 0; i < kBuffers; ++i)
    {
        m_Capacity[i] = std::max<size_t>(initialBytes, 1);
        gl.bindBuffer(GL_ARRAY_BUFFER, m_Buffers[i]);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Capacity[i]), nullptr, GL_DYNAMIC_DRAW);
    }
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    m_Current = kBuffers - 1;
}

void BufferRing::Release(const GlesApi& gl)
{
    // Names are 0 until Create has run, so the Release that opens a first Create deletes nothing.
    if (m_Buffers[0] && gl.deleteBuffers)
        gl.deleteBuffers(static_cast<GLsizei>(kBuffers), m_Buffers.data());
    m_Buffers.fill(0);
    m_Capacity.fill(0);
    m_Current = kBuffers - 1;
}

void BufferRing::Upload(const GlesApi& gl, const void* data, size_t bytes)
{
    if (bytes == 0)
        return;
    m_Current = (m_Current + 1) % kBuffers;
    gl.bindBuffer(GL_ARRAY_BUFFER, m_Buffers[m_Current]);
    if (bytes > m_Capacity[m_Current])
    {
        m_Capacity[m_Current] = GrownCapacity(m_Capacity[m_Current], bytes);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Capacity[m_Current]), nullptr,
                      GL_DYNAMIC_DRAW);
    }
    gl.bufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

size_t BufferRing::GrownCapacity(size_t capacity, size_t bytes)
{
    // Starting from at least 1 keeps the doubling from sticking at 0. A capacity of 100 asked to
    // hold 350 goes 100, 200, 400.
    size_t grown = std::max<size_t>(capacity, 1);
    while (grown < bytes)
    {
        if (grown > std::numeric_limits<size_t>::max() / 2)
            return bytes; // no double fits: exactly what is asked for
        grown *= 2;
    }
    return grown;
}
} // namespace platform
