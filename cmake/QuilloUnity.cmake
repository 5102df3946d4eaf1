# The unity build: each target's C++ files are compiled in batches of QUILLO_UNITY_BATCH, through one
# generated file per batch that includes them, so the headers they share are parsed once per batch
# rather than once per file. The batches include their files by the path from the checkout's root
# (CMake's own unity build writes absolute paths), so a clone in another folder, with the compiler
# cache's base folder at its root, hits the same cache entries.
#
# A file's file-local names (an anonymous namespace, static functions, using-declarations) share
# the batch with its neighbours' and must not clash with them: a clash shows as a redefinition
# when the batch compiles, and is mended by a distinct name (or a namespace of the file's own). A
# file that cannot share a batch sets the source property SKIP_UNITY_BUILD_INCLUSION, a target
# whose files cannot sets the target property UNITY_BUILD to OFF; files with their own compile
# options, definitions or include folders are compiled alone anyway. -DQUILLO_UNITY_BUILD=OFF
# builds every file alone.
#
# The browser build (emscripten's clang) compiles every file alone by default: clang refuses a name
# that a neighbour's `using namespace Platform;` makes ambiguous (the namespace ZQ::App beside the
# class Platform::App), which g++ lets through, so a batch that builds on a desktop may not build
# there; the page's build is a small part of CI, and its files are the client's alone.
set(QUILLO_UNITY_DEFAULT ON)
if(EMSCRIPTEN)
  set(QUILLO_UNITY_DEFAULT OFF)
endif()
option(QUILLO_UNITY_BUILD "Compile each target's sources in batches (a unity build)" ${QUILLO_UNITY_DEFAULT})
set(QUILLO_UNITY_BATCH 8 CACHE STRING "Sources per batch of the unity build")

# Every target the project's own CMakeLists define, with the folder each is defined in.
function(quillo_project_targets out)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(all "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Whether a source of `target` may join a batch: a C++ file of the checkout with no compile settings
# of its own.
function(quillo_unity_eligible target source out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
    return()
  endif()
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
    if(value)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Called once, after every target exists (the end of the top-level CMakeLists.txt).
function(quillo_unity_build)
  if(NOT QUILLO_UNITY_BUILD)
    return()
  endif()
  quillo_project_targets(targets)
  # A file compiled into two targets stays alone in both.
  set(seen "")
  set(shared "")
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      if(path IN_LIST seen)
        list(APPEND shared ${path})
      endif()
      list(APPEND seen ${path})
    endforeach()
  endforeach()

  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(wanted ${target} UNITY_BUILD)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR (NOT wanted AND NOT wanted MATCHES "NOTFOUND$"))
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(binaryDir ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCES)
    set(kept "")
    set(batched "")
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      quillo_unity_eligible(${target} ${source} eligible)
      string(FIND "${path}" "${CMAKE_SOURCE_DIR}/" inSource)
      string(FIND "${path}" "${CMAKE_BINARY_DIR}/" inBuild)
      if(eligible AND inSource EQUAL 0 AND NOT inBuild EQUAL 0 AND NOT path IN_LIST shared)
        list(APPEND batched ${path})
      else()
        list(APPEND kept ${source})
      endif()
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
      continue()
    endif()
    set(index 0)
    set(batch 0)
    set(content "")
    foreach(path ${batched})
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
      string(APPEND content "#include \"${relative}\"\n")
      math(EXPR index "${index} + 1")
      math(EXPR left "${index} % ${QUILLO_UNITY_BATCH}")
      if(left EQUAL 0 OR index EQUAL count)
        set(file ${binaryDir}/unity/${target}_${batch}.cpp)
        file(CONFIGURE OUTPUT ${file} CONTENT "// Generated: one batch of ${target}'s sources.\n${content}")
        # g++ takes the included files for headers and warns of every class there that holds a type
        # of the file's anonymous namespace, which is right for a source file.
        set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
          COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        list(APPEND kept ${file})
        math(EXPR batch "${batch} + 1")
        set(content "")
      endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  endforeach()
endfunction()
