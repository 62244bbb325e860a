# Shared build helpers: warnings, sanitizers and the per-library test executables.

set(MONTAVIO_WARNINGS -Wall -Wextra)
if(MONTAVIO_WERROR)
  list(APPEND MONTAVIO_WARNINGS -Werror)
endif()

if(MONTAVIO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(MONTAVIO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer: a build of its own (it cannot be combined with AddressSanitizer).
if(MONTAVIO_TSAN)
  if(MONTAVIO_SANITIZE)
    message(FATAL_ERROR "MONTAVIO_TSAN and MONTAVIO_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# montavio_library(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A shared library whose public headers sit in its own folder.
function(montavio_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${MONTAVIO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# montavio_tests(LIBRARY SOURCES ... [LIBS ...] [ON_DISPLAY] [LOCK NAME])
# One GoogleTest executable per library, every test registered with CTest under the label
# named after the library, so `ctest -L <Library>` runs that library's tests. ON_DISPLAY: the
# executable shows real windows, on the X server that `./dev test` starts. LOCK: tests holding
# the same lock never run at the same time (the tests that need the active window).
function(montavio_tests library)
  cmake_parse_arguments(ARG "ON_DISPLAY" "LOCK" "SOURCES;LIBS" ${ARGN})
  set(environment "")
  if(ARG_ON_DISPLAY)
    set(environment ENVIRONMENT QT_QPA_PLATFORM=xcb)
  endif()
  if(ARG_LOCK)
    list(APPEND environment RESOURCE_LOCK ${ARG_LOCK})
  endif()
  set(exe test_${library})
  add_executable(${exe} ${ARG_SOURCES})
  target_compile_options(${exe} PRIVATE ${MONTAVIO_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${library} ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
  set_target_properties(${exe} PROPERTIES AUTOMOC ON)
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${library} TIMEOUT 300 ${environment}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
