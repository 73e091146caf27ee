// A small insertion-ordered dictionary from string keys to values, the shape analytics payloads take.
#pragma once

#include "platform/log/Log.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform
{
// Keeps its entries in the order they were added, because that order reaches the outside services.
// Payloads hold a handful of keys, so lookups walk the list; there is no hash index to keep in step.
template <typename Value> class OrderedParams
{
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedParams() = default;

    // Adds the entries in list order; a repeated key is reported and skipped, as with Add.
    OrderedParams(std::initializer_list<Entry> entries)
    {
        m_Entries.reserve(entries.size());
        for (const Entry& entry : entries)
            Add(entry.first, entry.second);
    }

    // Appends the key at the end. A key already present is a caller's mistake: it is reported,
    // the first value stays, and false is returned.
    bool Add(std::string key, Value value)
    {
        if (Contains(key))
        {
            Log::Error("Analytics parameter \"" + key + "\" is added twice; its first value is kept");
            return false;
        }
        m_Entries.emplace_back(std::move(key), std::move(value));
        return true;
    }

    void Reserve(std::size_t capacity) { m_Entries.reserve(capacity); }
    std::size_t Capacity() const { return m_Entries.capacity(); }
    std::size_t Size() const { return m_Entries.size(); }
    bool IsEmpty() const { return m_Entries.empty(); }

    // The value under the key, or null when absent. The pointer lasts until the next Add.
    const Value* Find(std::string_view key) const
    {
        for (const Entry& entry : m_Entries)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }

    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }

    // Equal when both hold the same keys with the same values in the same order.
    friend bool operator==(const OrderedParams& left, const OrderedParams& right)
    {
        return left.m_Entries == right.m_Entries;
    }

private:
    std::vector<Entry> m_Entries;
};
} // namespace platform
