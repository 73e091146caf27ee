// Small readers shared by the clip and controller files: each reports at the context's current path.
#pragma once

#include "platform/object/Serialization.h"

#include <initializer_list>
#include <string>

namespace platform::AnimationJson
{
// Reports every key of `object` not in `allowed` ("comment" is always allowed); false when there was one.
bool CheckKeys(const Json& object, std::initializer_list<const char*> allowed, ReadContext& ctx);
// Each reads `object[key]`, which must exist, under the path segment `key`; false (with a problem) when it
// has the wrong type.
bool ReadNumber(const Json& object, const char* key, float& out, ReadContext& ctx);
bool ReadBool(const Json& object, const char* key, bool& out, ReadContext& ctx);
bool ReadString(const Json& object, const char* key, std::string& out, ReadContext& ctx);
// A problem for a required key that is missing, at the object's path.
void Missing(const char* key, ReadContext& ctx);
// Numbers in messages: the shortest form that reads back ("0.5", "2").
std::string Number(float value);
} // namespace platform::AnimationJson
