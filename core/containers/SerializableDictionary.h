// SerializableDictionary: a keyed table that scene files store as an array of pairs. After a read the array
// is rebuilt into a runtime map (first occurrence of a key wins); before a write the map is written back.
#pragma once

#include "core/containers/Pair.h"

#include "platform/object/Ref.h"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tandrel::Core::Containers
{
namespace detail
{
template <class T> struct IsRef : std::false_type
{
};
template <class T> struct IsRef<platform::Ref<T>> : std::true_type
{
};

// Only reference keys can be empty.
template <class K> bool IsEmptyKey(const K& key)
{
    if constexpr (IsRef<K>::value)
        return !key;
    else
        return false;
}
} // namespace detail

template <class TKey, class TValue, class TPair> class SerializableDictionary
{
    static_assert(std::is_base_of_v<Pair<TKey, TValue>, TPair>,
                  "TPair is a Pair over the same key and value");
    static_assert(std::is_default_constructible_v<TPair>, "the container makes its pairs itself");

public:
    using Entry = std::pair<TKey, TValue>;
    using Iterator = typename std::vector<Entry>::const_iterator;

    // True and the stored value when the key is present; false and a default value when not.
    bool TryGetValue(const TKey& key, TValue& value) const
    {
        if (const Entry* entry = Find(key))
        {
            value = entry->second;
            return true;
        }
        value = TValue{};
        return false;
    }

    // Entries in the order their keys first appeared in the last stored array.
    Iterator begin() const { return m_Dictionary.begin(); }
    Iterator end() const { return m_Dictionary.end(); }
    Iterator GetEnumerator() const { return begin(); }
    size_t Count() const { return m_Dictionary.size(); }

    // After a read: the stored array becomes the runtime map and is dropped.
    void OnAfterDeserialize()
    {
        if (!values)
            return;
        const size_t n = values->size();
        m_Dictionary.clear();
        m_Dictionary.reserve(n);
        m_ExtraSize = 0;
        for (size_t i = 0; i < n; ++i)
        {
            const std::optional<TPair>& slot = (*values)[i];
            // An empty slot (as a write-back leaves them) is counted like a repeated key, so that
            // read-write round trips keep the array's length.
            if (!slot || detail::IsEmptyKey(slot->Key()) || Find(slot->Key()))
            {
                ++m_ExtraSize;
                continue;
            }
            m_Dictionary.emplace_back(slot->Key(), slot->Value());
        }
        values.reset();
    }

    // Before a write: the runtime map becomes a fresh array, padded with the slots the last rebuild dropped.
    void OnBeforeSerialize()
    {
        const size_t c = m_Dictionary.size();
        values.emplace(c + static_cast<size_t>(m_ExtraSize));
        for (size_t k = 0; k < c; ++k)
        {
            TPair pair;
            pair.SetKey(m_Dictionary[k].first);
            pair.SetValue(m_Dictionary[k].second);
            (*values)[k] = std::move(pair);
        }
    }

    template <class B> static void Reflect(B& t) { t.Field("values", &SerializableDictionary::values); }

protected:
    SerializableDictionary() = default;

    // The stored form: no array, or an array of pairs whose empty slots are null in files.
    std::optional<std::vector<std::optional<TPair>>> values;
    std::int32_t m_ExtraSize = 0;
    // The runtime form, in insertion order. Tables are a handful of entries, so a scan beats hashing.
    std::vector<Entry> m_Dictionary;

private:
    const Entry* Find(const TKey& key) const
    {
        for (const Entry& e : m_Dictionary)
            if (e.first == key)
                return &e;
        return nullptr;
    }
};
} // namespace Tandrel::Core::Containers
