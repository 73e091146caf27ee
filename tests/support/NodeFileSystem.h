// Whether the tests run in the browser build under node, whose file system (the machine's, through node's
// fs module) cannot be made to fail the ways some storage tests need: no file-size limit, no named pipes,
// no hard links, and permission bits that root's node ignores.
#pragma once

namespace fusebolt_test
{
#if defined(__EMSCRIPTEN__)
inline constexpr bool kNodeFileSystem = true;
#else
inline constexpr bool kNodeFileSystem = false;
#endif
inline constexpr const char* kNodeCannotMakeThisFailure =
    "node's file system (the browser build's tests) cannot make this failure";
} // namespace fusebolt_test
