# The Windows build's own programs and tests (scripts/windows builds them
# with cmake/mingw-w64.cmake); pairex, gamsel and demogen are as on Linux.

# navik in a window of its own; gamsel and pairex built in, as in the page.
add_executable(navik WIN32 src/data/entry.cpp)
navik_target_defaults(navik)
target_link_libraries(navik PRIVATE navik_core pc_win32 builtin_programs cli_options shell32)

add_executable(navik-script tools/navik_script.cpp)
navik_target_defaults(navik-script)
target_link_libraries(navik-script PRIVATE navik_core pc_script builtin_programs cli_options)

# navik-query without Graphviz: picture says it needs it.
file(GLOB QUERY_SRC CONFIGURE_DEPENDS tools/query/*.cpp)
list(REMOVE_ITEM QUERY_SRC ${CMAKE_SOURCE_DIR}/tools/query/picture.cpp)
add_executable(navik-query ${QUERY_SRC} tools/query/without_graphviz/picture.cpp)
navik_target_defaults(navik-query)
target_include_directories(navik-query PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(navik-query PRIVATE navik_routes universe_core cli_options nlohmann_json::nlohmann_json)

# The redraw benchmark, run under Wine beside the native one (bench/wine_bench.sh).
add_executable(navik-bench-windows bench/windows/bench_windows.cpp)
navik_target_defaults(navik-bench-windows)
target_include_directories(navik-bench-windows PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(navik-bench-windows PRIVATE navik_core)

# --- the tests that hold on Windows, run under Wine (scripts/windows --test) --
option(NAVIK_WINDOWS_TESTS "Build the Windows tests (GoogleTest from Debian's sources)" OFF)
if(NOT NAVIK_WINDOWS_TESTS)
  return()
endif()
set(NAVIK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest)")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${NAVIK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
add_custom_target(windows_tests ALL)
add_library(test_main STATIC tests/support/test_main.cpp)
navik_target_defaults(test_main)
target_link_libraries(test_main PUBLIC navik_core builtin_programs gtest)

# The file, render, data, map, saved-map, route and JSON tests. Within them, a test
# that needs what only POSIX has (a child forked and killed, a FIFO, flock)
# is left out by name where it stands, beside its Windows counterpart.
set(NAVIK_WINDOWS_TESTS_platform tests/platform/files_test.cpp tests/platform/render_test.cpp)
set(NAVIK_WINDOWS_TESTS_data tests/data/cache_test.cpp tests/data/marks_test.cpp tests/data/records_test.cpp
  tests/data/startup_test.cpp)
set(NAVIK_WINDOWS_TESTS_map tests/map/grow_test.cpp tests/map/layout_test.cpp tests/map/map_run_test.cpp
  tests/map/model_test.cpp)
set(NAVIK_WINDOWS_TESTS_maps tests/maps/saved_test.cpp)
set(NAVIK_WINDOWS_TESTS_routes tests/routes/graph_test.cpp)
set(NAVIK_WINDOWS_TESTS_universe tests/universe/json_test.cpp)
# The Windows host's own ways, where they differ from POSIX's.
set(NAVIK_WINDOWS_TESTS_win32 tests/win32/host_files_test.cpp tests/win32/builtin_printer_test.cpp)
foreach(name platform data map maps routes universe win32)
  set(sources ${NAVIK_WINDOWS_TESTS_${name}})
  add_executable(test_${name} ${sources})
  navik_target_defaults(test_${name})
  # GCC 12's libstdc++ for mingw warns falsely of overlap in string concatenation.
  target_compile_options(test_${name} PRIVATE -Wno-restrict)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE navik_core pairex_core pc_script universe_core demogen_core
    builtin_programs test_main gmock nlohmann_json::nlohmann_json ZLIB::ZLIB)
  add_dependencies(windows_tests test_${name})
endforeach()
