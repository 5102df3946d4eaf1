# Sanitizers for the whole build: -DQUILLO_SANITIZE=address,undefined (the checked test build) or
# -DQUILLO_SANITIZE=thread (data races). Every target, the project's libraries included, is built
# and linked with them, so a report points into our own code. Empty (the default) builds plainly.
set(QUILLO_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread (empty: none)")

if(QUILLO_SANITIZE)
  if(QUILLO_SANITIZE MATCHES "thread" AND QUILLO_SANITIZE MATCHES "address")
    message(FATAL_ERROR "QUILLO_SANITIZE: thread cannot be combined with address")
  endif()
  set(QUILLO_SANITIZE_FLAGS -fsanitize=${QUILLO_SANITIZE} -fno-omit-frame-pointer)
  if(QUILLO_SANITIZE MATCHES "undefined")
    # Undefined behaviour is a failure, not a line in the log.
    # g++ leaves the float-to-integer range check out of "undefined"; it is asked for by name.
    list(APPEND QUILLO_SANITIZE_FLAGS -fsanitize=float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow)
  endif()
  add_compile_options(${QUILLO_SANITIZE_FLAGS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12's instrumented std::regex and std::function give false "may be used uninitialized".
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(${QUILLO_SANITIZE_FLAGS})
  message(STATUS "Sanitizers: ${QUILLO_SANITIZE}")
endif()
