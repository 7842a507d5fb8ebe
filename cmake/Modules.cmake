# One static library per source folder (non-recursive glob), so that a folder
# being worked on never breaks the build of folders that do not depend on it.
set(TL_MODULES "" CACHE INTERNAL "")
# Test folders whose code runs on worker threads; the test command runs them a
# second time under ThreadSanitizer (ctest label "threaded").
set(TL_THREADED_TEST_DIRS
  platform/analytics_sdk
  platform/ads_sdk
  platform/engine/web
  platform/attribution_sdk
  services
  ads)

# Libraries whose files register component types beside their definitions
# (TL_REGISTER_TYPE): linked whole wherever they are linked, as a type that
# only content names has no other reference that would keep its file.
set_property(GLOBAL PROPERTY TL_SELF_REGISTERING "")

# EXCLUDE names files (paths under src/) that this build leaves out of the
# folder: the native-only backends of a folder the web build shares.
# REGISTERS marks a folder of self-registering types (above); it must be
# declared before the folders that depend on it.
function(tl_module name dirs)
  cmake_parse_arguments(M "REGISTERS" "" "DEPS;EXCLUDE" ${ARGN})
  get_property(registering GLOBAL PROPERTY TL_SELF_REGISTERING)
  set(deps "")
  foreach(dep IN LISTS M_DEPS)
    if(dep IN_LIST registering)
      list(APPEND deps "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      list(APPEND deps "${dep}")
    endif()
  endforeach()
  set(M_DEPS ${deps})
  set(srcs "")
  foreach(d IN LISTS dirs)
    file(GLOB s CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND srcs ${s})
  endforeach()
  foreach(x IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM srcs "${CMAKE_SOURCE_DIR}/src/${x}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    if(M_REGISTERS)
      set_property(GLOBAL APPEND PROPERTY TL_SELF_REGISTERING ${name})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  set(TL_MODULES ${TL_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# tests/<folder>/*.cpp becomes the test executable test_<folder> (slashes
# turned into underscores), linked against everything the game links.
function(tl_tests)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.cpp")
  set(dirs "")
  foreach(f IN LISTS all)
    get_filename_component(d "${f}" DIRECTORY)
    list(APPEND dirs "${d}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  # The shared fixtures' sources, compiled once for every test executable.
  file(GLOB support CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  add_library(test_support STATIC ${support})
  target_include_directories(test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(test_support PUBLIC app_core Threads::Threads OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${d}")
    # Fuzz targets are built by their own preset (tests/fuzz/CMakeLists.txt).
    if(rel STREQUAL "support" OR rel MATCHES "^fuzz")
      continue()
    endif()
    # The desktop front end's tests need the window and GL libraries.
    if(rel MATCHES "^(app|platform)/desktop" AND NOT TARGET frontend_desktop)
      continue()
    endif()
    string(REPLACE "/" "_" tname "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS "${d}/*.cpp")
    add_executable(${tname} ${srcs})
    target_include_directories(${tname} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(${tname} PRIVATE test_support app_core GTest::gtest GTest::gtest_main GTest::gmock)
    if(rel MATCHES "^(app|platform)/desktop")
      target_link_libraries(${tname} PRIVATE frontend_desktop)
    endif()
    target_compile_definitions(${tname} PRIVATE TRAMLINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      TRAMLINE_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set(labels "")
    if(rel IN_LIST TL_THREADED_TEST_DIRS)
      set(labels threaded)
    endif()
    gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS "${labels}")
    set_property(GLOBAL APPEND PROPERTY TL_TEST_TARGETS_${labels} ${tname})
  endforeach()
  # What the ThreadSanitizer pass builds: the threaded tests and what they link.
  get_property(threaded GLOBAL PROPERTY TL_TEST_TARGETS_threaded)
  add_custom_target(tests_threaded DEPENDS ${threaded})
endfunction()

# bench/<name>.cpp becomes bench_<name>.
function(tl_benches)
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
  foreach(f IN LISTS srcs)
    get_filename_component(n "${f}" NAME_WE)
    add_executable(bench_${n} "${f}")
    target_link_libraries(bench_${n} PRIVATE app_core benchmark::benchmark)
    if(TARGET frontend_desktop AND n MATCHES "^(render|game_frame)")
      target_link_libraries(bench_${n} PRIVATE frontend_desktop)
    endif()
    # Physics benchmarks compare against Bullet, which only they link.
    if(n MATCHES "^physics")
      pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
      target_link_libraries(bench_${n} PRIVATE PkgConfig::BULLET)
    endif()
  endforeach()
endfunction()
