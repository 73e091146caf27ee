// Bomb: breaks every Breakable within its reach and pushes the pieces apart, once.
#pragma once

#include "platform/object/Component.h"

namespace platform
{
class Bomb final : public Component
{
public:
    // Explodes after `delay` seconds of game time; 0 (or less) explodes inside this call. The delayed form is
    // counted down by the effects system and explodes in its step; without one it is reported and dropped.
    // A bomb explodes once: calls after the first (counting down or done) do nothing.
    void Explode(float delay);
    // Explode with the stored delay.
    void ExplodeAfterDelay() { Explode(m_Delay); }
    // Inside this call, whatever was asked before.
    void ExplodeNow();
    bool HasExploded() const { return m_Exploded; }
    bool IsCountingDown() const { return m_CountingDown; }

    float Radius() const { return m_Radius; }
    void SetRadius(float metres) { m_Radius = metres; }
    float Force() const { return m_Force; }
    void SetForce(float newtonSeconds) { m_Force = newtonSeconds; }
    void SetDelay(float seconds) { m_Delay = seconds; }

    template <class B> static void Reflect(B& t)
    {
        t.Field("radius", &Bomb::m_Radius);
        t.Field("force", &Bomb::m_Force);
        t.Field("delay", &Bomb::m_Delay);
        t.Method("Explode", &Bomb::Explode);
        t.Method("ExplodeAfterDelay", &Bomb::ExplodeAfterDelay);
    }

private:
    float m_Radius = 5.0f; // metres from the bomb to a breakable's box
    float m_Force = 10.0f; // newton seconds given to a piece at the bomb, falling off to 0 at the radius
    float m_Delay = 0.0f;  // seconds, for ExplodeAfterDelay

    bool m_CountingDown = false;
    bool m_Exploded = false;
};
} // namespace platform
