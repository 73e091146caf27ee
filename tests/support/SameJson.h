// Two JSON documents alike down to the value types and every bit of every number, which == does not check
// (1 equals 1.0 there): what a document read back from a pack must be to the one it was written from.
#pragma once

#include "platform/object/Serialization.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace fusebolt_test
{
inline ::testing::AssertionResult SameDocument(const platform::Json& a, const platform::Json& b,
                                               const std::string& path = "")
{
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << path << ": " << a.type_name() << " against " << b.type_name();
    if (a.is_number_float())
    {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << path << ": " << x << " against " << y;
        return ::testing::AssertionSuccess();
    }
    if (a.is_array() || a.is_object())
    {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << path << ": " << a.size() << " items against " << b.size();
        auto i = a.begin();
        auto j = b.begin();
        for (; i != a.end(); ++i, ++j)
        {
            const std::string key = a.is_object() ? "." + i.key() : "[]";
            if (a.is_object() && i.key() != j.key())
                return ::testing::AssertionFailure() << path << ": key " << i.key() << " against " << j.key();
            if (auto same = SameDocument(*i, *j, path + key); !same)
                return same;
        }
        return ::testing::AssertionSuccess();
    }
    if (a != b)
        return ::testing::AssertionFailure() << path << ": " << a.dump() << " against " << b.dump();
    return ::testing::AssertionSuccess();
}
} // namespace fusebolt_test
