# The third-party parts of the browser build, all from Debian packages: header-only nlohmann-json, fmt and
# stb straight from their -dev packages, GoogleTest from its source package, and Bullet compiled for
# WebAssembly by tools/build-bullet-web.sh. Included by the top-level CMakeLists.txt under emscripten only.

# Host header folders cannot go on the include path whole (/usr/include would put glibc's headers before
# emscripten's libc), so each library's own folder is linked into a folder of its own.
set(FUSEBOLT_HOST_INCLUDE_DIR "/usr/include" CACHE PATH "Where Debian's header-only libraries are")
set(fusebolt_web_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${fusebolt_web_headers}")
foreach(lib nlohmann fmt stb)
  if(NOT EXISTS "${FUSEBOLT_HOST_INCLUDE_DIR}/${lib}")
    message(FATAL_ERROR "web build: ${FUSEBOLT_HOST_INCLUDE_DIR}/${lib} is missing (tools/install-deps.sh)")
  endif()
  file(CREATE_LINK "${FUSEBOLT_HOST_INCLUDE_DIR}/${lib}" "${fusebolt_web_headers}/${lib}" SYMBOLIC)
endforeach()
# tinygltf is one header (libtinygltf-dev), read through the same folder as nlohmann-json, which it uses.
if(NOT EXISTS "${FUSEBOLT_HOST_INCLUDE_DIR}/tiny_gltf.h")
  message(FATAL_ERROR "web build: ${FUSEBOLT_HOST_INCLUDE_DIR}/tiny_gltf.h is missing (tools/install-deps.sh)")
endif()
file(CREATE_LINK "${FUSEBOLT_HOST_INCLUDE_DIR}/tiny_gltf.h" "${fusebolt_web_headers}/tiny_gltf.h" SYMBOLIC)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${fusebolt_web_headers}")
add_library(fmt::fmt INTERFACE IMPORTED GLOBAL)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${fusebolt_web_headers}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
set(FUSEBOLT_STB_INCLUDE_DIR "${fusebolt_web_headers}/stb" CACHE PATH "stb headers" FORCE)

# Bullet: the prefix tools/build-bullet-web.sh printed.
set(FUSEBOLT_WEB_BULLET_PREFIX "" CACHE PATH "Bullet built for WebAssembly (tools/build-bullet-web.sh)")
if(NOT EXISTS "${FUSEBOLT_WEB_BULLET_PREFIX}/include/bullet/btBulletDynamicsCommon.h")
  message(FATAL_ERROR "web build: no Bullet for WebAssembly at '${FUSEBOLT_WEB_BULLET_PREFIX}'; "
    "run tools/build-web.sh, or tools/build-bullet-web.sh and pass -DFUSEBOLT_WEB_BULLET_PREFIX=<its output>")
endif()
add_library(PkgConfig::BULLET INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${FUSEBOLT_WEB_BULLET_PREFIX}/include/bullet")
# Dynamics before collision before the linear maths: a static link resolves left to right.
foreach(lib BulletDynamics BulletCollision LinearMath)
  target_link_libraries(PkgConfig::BULLET INTERFACE "${FUSEBOLT_WEB_BULLET_PREFIX}/lib/lib${lib}.a")
endforeach()

# GoogleTest from Debian's googletest source package, built with the rest.
if(FUSEBOLT_BUILD_TESTS)
  set(FUSEBOLT_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources (Debian googletest)")
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${FUSEBOLT_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  # Its CMakeLists.txt names the targets GTest::gtest, GTest::gtest_main and GTest::gmock, as the
  # installed package does.
endif()

# Every program runs in node (the headless front-end, the unit tests) unless it says otherwise: the real
# file system through node, memory that grows, and exit codes that reach the shell.
set(FUSEBOLT_NODE_LINK_OPTIONS -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
# Node 20 has a fetch of its own, which emscripten 3.1.6's loader mistakes for a browser's.
set(FUSEBOLT_NODE "${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE FILEPATH "node, for the WebAssembly programs")
set(CMAKE_CROSSCOMPILING_EMULATOR "${FUSEBOLT_NODE};--no-experimental-fetch;--stack-size=4000")
