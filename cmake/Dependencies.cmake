# zlib (static for Windows builds), threads, and GoogleTest for the tests.
find_package(Threads REQUIRED)

if(MSVC)
  # A self-contained .exe here too: the static C and C++ run time, no VCRUNTIME140.dll. The
  # policy default reaches the fetched projects, whose older minimum versions would ignore it.
  if(NOT DEFINED CMAKE_MSVC_RUNTIME_LIBRARY)
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  endif()
  set(CMAKE_POLICY_DEFAULT_CMP0091 NEW)
endif()

if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB QUIET)
if(ZLIB_FOUND)
  # Tiles are told apart by the sizes zlib's own deflate gives; zlib-ng's compat mode answers
  # to the same names with other sizes.
  set(zlib_header "")
  foreach(dir IN LISTS ZLIB_INCLUDE_DIRS)
    if(EXISTS "${dir}/zlib.h")
      set(zlib_header "${dir}/zlib.h")
      break()
    endif()
  endforeach()
  if(zlib_header)
    file(STRINGS "${zlib_header}" zlib_ng_lines REGEX "ZLIBNG_VERSION|zlib-ng")
  endif()
  if(zlib_ng_lines OR ZLIB_VERSION_STRING MATCHES "zlib-ng" OR ZLIB_VERSION MATCHES "zlib-ng")
    message(FATAL_ERROR "The zlib found (${zlib_header}) is zlib-ng in its compat mode, whose "
                        "compressed sizes differ from zlib's; the program needs zlib itself. "
                        "Point ZLIB_ROOT at a zlib, or remove the zlib-ng package.")
  endif()
else()
  # Windows machines without a zlib package (e.g. plain MSVC): build it from source.
  include(FetchContent)
  FetchContent_Declare(zlib
    URL https://zlib.net/fossils/zlib-1.3.1.tar.gz
    URL_HASH SHA256=9a93b2b7dfdac77ceba5a558a580e74667dd6fede4585b91eefb60f03b72df23)
  FetchContent_MakeAvailable(zlib)
  add_library(ZLIB::ZLIB ALIAS zlibstatic)
  target_include_directories(zlibstatic PUBLIC ${zlib_SOURCE_DIR} ${zlib_BINARY_DIR})
endif()

if(LANXI_TESTS)
  if(CMAKE_CROSSCOMPILING AND EXISTS /usr/src/googletest/CMakeLists.txt)
    # Cross build: compile GoogleTest from Debian's sources for the target.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      include(FetchContent)
      # The run time chosen above, not the DLL one GoogleTest would force.
      set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
      FetchContent_Declare(googletest
        URL https://github.com/google/googletest/archive/refs/tags/v1.14.0.tar.gz
        URL_HASH SHA256=8ad598c73ad796e0d8280b082cebd82a630d73e73cd3c70057938a6501bba5d7)
      FetchContent_MakeAvailable(googletest)
    endif()
  endif()
endif()
