# Compiles through ccache when it is installed (scripts/setup installs it) and no launcher is set
# already (-DCMAKE_CXX_COMPILER_LAUNCHER=..., or the variable of that name in the environment).
# Paths under the checkout are hashed relative to it and the working folder is left out of the
# hash, so a clone in another folder (another work tree, the next CI run) hits the same entries.
# Nothing compiled in names the checkout's folder (core/build_tree.h), which keeps that true.
option(QUILLO_CCACHE "Compile through ccache when it is installed" ON)
if(QUILLO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(QUILLO_CCACHE_PROGRAM ccache)
  if(QUILLO_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
        ${QUILLO_CCACHE_PROGRAM})
  endif()
endif()
