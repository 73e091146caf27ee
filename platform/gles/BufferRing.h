// BufferRing: one kind of per-frame vertex data (mesh instances, sprite quads) in a ring of GL buffers that
// live as long as the drawer. A frame gathers all of its data of that kind first and uploads it once, with
// one glBufferSubData into the next buffer of the ring, and its batches draw ranges of that buffer.
//
// Why a ring: the GL may still be reading the buffer a frame or two back; writing into one it has finished
// with keeps the upload from waiting for it. Why a capacity: re-specifying a buffer's size (glBufferData)
// every frame costs an allocation each time, the dearest call of a frame on a phone's browser. A buffer
// grows by doubling when a frame needs more than it holds, re-allocated once with glBufferData, and never
// shrinks, so a level settles after its busiest frame into uploads only.
#pragma once

#include "platform/gles/GlesApi.h"

#include <array>
#include <cstddef>

namespace platform
{
class BufferRing
{
public:
    static constexpr size_t kBuffers = 3;

    // Makes the buffers, each holding `initialBytes` (at least one byte). Needs a current context.
    void Create(const GlesApi& gl, size_t initialBytes);
    void Release(const GlesApi& gl);

    // Moves on to the next buffer of the ring, grows it when `bytes` do not fit, and writes `bytes` of
    // `data` at its start. The buffer stays bound to GL_ARRAY_BUFFER. Nothing happens for no bytes.
    void Upload(const GlesApi& gl, const void* data, size_t bytes);

    // The buffer the last Upload wrote, and its place in the ring.
    GLuint Current() const { return m_Buffers[m_Current]; }
    size_t CurrentIndex() const { return m_Current; }
    GLuint Buffer(size_t index) const { return m_Buffers[index]; }
    size_t Capacity(size_t index) const { return m_Capacity[index]; }

    // The capacity a buffer of `capacity` bytes grows to so that `bytes` fit: doubled as often as needed.
    static size_t GrownCapacity(size_t capacity, size_t bytes);

private:
    std::array<GLuint, kBuffers> m_Buffers{};
    std::array<size_t, kBuffers> m_Capacity{};
    size_t m_Current = kBuffers - 1; // the first Upload writes buffer 0
};
} // namespace platform
