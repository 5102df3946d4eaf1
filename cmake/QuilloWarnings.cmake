# Warnings for the project's own targets: quillo_warnings(<target>).
function(quillo_warnings target)
  # g++ warns of locals shadowing locals; clang's nearest is -Wshadow-uncaptured-local.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local>)
endfunction()

# A test executable from sources, linked with GoogleTest and registered with CTest.
function(quillo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  quillo_warnings(${name})
  # Each test carries its program's name as a label: ctest -L <program> runs one program's tests.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QUILLO_ASSETS=${QUILLO_ASSETS_DIR}" LABELS ${name})
endfunction()

# A test executable that drives client programs against the server program. It finds both
# programs, the assets and its scripts through the build tree's paths (core/build_tree.h). Such
# runs take minutes, hence the long timeout (TIMEOUT seconds, 200 unless given).
function(quillo_programs_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 200)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE quillo_core GTest::gtest GTest::gtest_main)
  add_dependencies(${name} quillo-server quillo-truco)
  quillo_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()
