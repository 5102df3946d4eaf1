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
