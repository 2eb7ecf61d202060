# Shared build settings for every target of the project.

# Sanitizers apply to the whole tree so that libraries and tests agree on instrumentation.
if(VUMBO_SANITIZE)
  string(REPLACE "," ";" _vumbo_sanitizers "${VUMBO_SANITIZE}")
  foreach(s IN LISTS _vumbo_sanitizers)
    add_compile_options(-fsanitize=${s})
    add_link_options(-fsanitize=${s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=undefined)
endif()

# The fuzz build (clang only) puts libFuzzer's coverage hooks and ASan/UBSan into every
# library, so the parsers that a harness drives steer the fuzzer wherever they live.
option(VUMBO_FUZZ "Build the libFuzzer harnesses of the parsers of outside input (clang only)" OFF)
if(VUMBO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VUMBO_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # scripts/fuzz-smoke reads this list: one harness a line, "name binary corpus max_len".
  set(VUMBO_FUZZ_LIST "${CMAKE_BINARY_DIR}/fuzzers.txt")
  file(WRITE "${VUMBO_FUZZ_LIST}" "")
  add_custom_target(vumbo_fuzzers)
endif()

# vumbo_add_fuzzer(<name> SOURCES ... LIBS ... CORPUS <folder> [MAX_LEN <bytes>]): a libFuzzer
# harness, built only in the fuzz build, with its checked-in seed corpus. Every harness finds
# engine/fuzz/FuzzBasics.h, the check and input files that all of them share.
function(vumbo_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT VUMBO_FUZZ)
    return()
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/engine/fuzz")
  vumbo_target_settings(${name})
  add_dependencies(vumbo_fuzzers ${name})
  file(APPEND "${VUMBO_FUZZ_LIST}"
       "${name} ${CMAKE_CURRENT_BINARY_DIR}/${name} ${ARG_CORPUS} ${ARG_MAX_LEN}\n")
endfunction()

# vumbo_target_settings(<target>): warnings (as errors when enabled) for our own code.
function(vumbo_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O3 reports -Wrestrict inside libstdc++'s std::string (GCC bug 105329), a
    # false positive that would otherwise fail every Release build.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VUMBO_WARNINGS_AS_ERRORS)
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON)
  endif()
endfunction()

# vumbo_add_library(<name> SOURCES ...): static library vumbo_<name> with alias vumbo::<name>
# and the public include folder <folder>/include when it exists.
function(vumbo_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(vumbo_${name} STATIC ${ARG_SOURCES})
  add_library(vumbo::${name} ALIAS vumbo_${name})
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/include")
    target_include_directories(vumbo_${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
  endif()
  target_include_directories(vumbo_${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
  vumbo_target_settings(vumbo_${name})
endfunction()

# vumbo_add_test(<name> SOURCES ... LIBS ... [LABELS ...]): one GoogleTest program whose
# cases are registered with ctest at test time (so building never runs test code).
function(vumbo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  vumbo_target_settings(${name})
  set(_labels ${ARG_LABELS})
  if(NOT _labels)
    set(_labels unlabelled)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS "${_labels}" TIMEOUT 300)
endfunction()
