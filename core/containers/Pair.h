// Pair: a storable key/value pair, the element of a SerializableDictionary's stored array.
#pragma once

namespace Tandrel::Core::Containers
{
template <class K, class V> class Pair
{
public:
    Pair() = default;

    const K& Key() const { return m_Key; }
    void SetKey(const K& key) { m_Key = key; }
    const V& Value() const { return m_Value; }
    void SetValue(const V& value) { m_Value = value; }

    template <class B> static void Reflect(B& t)
    {
        t.Field("m_Key", &Pair::m_Key).Field("m_Value", &Pair::m_Value);
    }

private:
    K m_Key{};
    V m_Value{};
};
} // namespace Tandrel::Core::Containers
