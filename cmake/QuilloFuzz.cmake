# libFuzzer targets, built only when asked: -DQUILLO_FUZZ=ON with clang++. The whole build is then
# instrumented for coverage (and checked with ASan and UBSan unless QUILLO_SANITIZE says otherwise),
# so the fuzzer sees into the project's libraries, not only into the target's own file.
#
# A target is added with
#   quillo_fuzz_target(<name> SOURCES <files...> LIBS <libraries...>)
# from any CMakeLists.txt; its seed corpus is fuzz/corpus/<name>/. Each target also becomes a CTest
# test that runs it once over its seed corpus, so a seed that crashes is caught by ctest.
option(QUILLO_FUZZ "Build the libFuzzer targets (clang++ only)" OFF)

if(QUILLO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUILLO_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  if(NOT QUILLO_SANITIZE)
    set(QUILLO_SANITIZE "address,undefined" CACHE STRING "" FORCE)
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(QUILLO_FUZZ_CORPUS_DIR ${CMAKE_SOURCE_DIR}/fuzz/corpus)

# clang 14 cannot put coverage counters in a file that defines coroutines ("Cannot represent a
# difference across sections"): those files, found by their co_ keywords, are built without them.
# Called once every target exists (from fuzz/CMakeLists.txt), before the unity build forms its
# batches (a file with options of its own is compiled alone).
function(quillo_fuzz_skip_coroutine_files)
  quillo_project_targets(targets)
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      if(path MATCHES "\\.cpp$" AND EXISTS ${path})
        file(STRINGS ${path} uses REGEX "co_(await|return|yield)" LIMIT_COUNT 1)
        if(uses)
          set_source_files_properties(${path} DIRECTORY ${dir} PROPERTIES COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

function(quillo_fuzz_target name)
  if(NOT QUILLO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  quillo_warnings(${name})
  if(QUILLO_BUILD_TESTS)
    add_test(NAME ${name}_seeds COMMAND ${name} -runs=0 ${QUILLO_FUZZ_CORPUS_DIR}/${name})
    set_tests_properties(${name}_seeds PROPERTIES ENVIRONMENT "QUILLO_ASSETS=${QUILLO_ASSETS_DIR}")
  endif()
endfunction()
