# Helpers shared by every folder's CMakeLists.txt.

set(QUILLMAR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wimplicit-fallthrough)
if(QUILLMAR_WERROR)
  list(APPEND QUILLMAR_WARNINGS -Werror)
endif()

if(QUILLMAR_FUZZ)
  # Coverage for libFuzzer in every library the targets link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(QUILLMAR_SANITIZE)
  add_compile_options(-fsanitize=${QUILLMAR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QUILLMAR_SANITIZE})
endif()

# Adds each listed subfolder of BASE. A listed folder without a CMakeLists.txt stops the
# configure run: a subsystem that went missing must not drop out of the build unnoticed.
function(quillmar_add_existing_subdirs base)
  foreach(sub IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${base}/${sub}/CMakeLists.txt)
      message(FATAL_ERROR "${base}/${sub} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${CMAKE_SOURCE_DIR}/${base}/${sub} ${CMAKE_BINARY_DIR}/${base}/${sub})
  endforeach()
endfunction()

# Sets VAR to the static archive of a Debian library NAME where its -dev package has one, else
# to the name. A shared object costs every start its mapping, relocations and memory even when
# nothing calls it: the desktop program links those only a few of its actions use (the
# collection index, archives, the key sender) into itself. quillmar-tool links statically anyway.
function(quillmar_system_library var name)
  find_library(found NAMES lib${name}.a NO_CACHE)
  if(NOT found)
    set(found ${name})
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

function(quillmar_own_target name)
  target_compile_options(${name} PRIVATE ${QUILLMAR_WARNINGS})
endfunction()

# A core library: standard C++ only. Never links the toolkit (checked at the end of configure).
# quillmar_core_library(NAME SOURCES a.cpp b.cpp DEPS quillmar_common)
function(quillmar_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  quillmar_own_target(${name})
  set_property(GLOBAL APPEND PROPERTY QUILLMAR_CORE_TARGETS ${name})
endfunction()

# A library outside the core (platform backends, Qt layer).
function(quillmar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  quillmar_own_target(${name})
endfunction()

# A GoogleTest executable; every test case becomes a CTest test carrying LABELS
# (core, platform, x11, ui, tsan ...). The test command selects by label.
function(quillmar_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QUILLMAR_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    QUILLMAR_BUILD_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    QUILLMAR_BUILD_DATA_DIR="${QUILLMAR_DATA_DIR}"
    QUILLMAR_TEST_DISKS_DIR="${QUILLMAR_TEST_DISKS_DIR}")
  quillmar_own_target(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # Tests on the shared X display take turns: focus and stacking are global state.
  set(lock "")
  if("x11" IN_LIST ARG_LABELS)
    set(lock RESOURCE_LOCK x11display)
  endif()
  # Discovered tests take one label value only, so several labels are joined ("ui+x11");
  # ctest -L matches labels as regular expressions, so -L x11 still selects it.
  string(REPLACE ";" "+" labels "${ARG_LABELS}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} ${lock})
  # The ThreadSanitizer run builds only these (target tsan_tests), not the whole tree.
  if("tsan" IN_LIST ARG_LABELS)
    if(NOT TARGET tsan_tests)
      add_custom_target(tsan_tests)
    endif()
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()

# A libFuzzer target, built only in the fuzzing configuration (clang).
function(quillmar_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QUILLMAR_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  quillmar_own_target(${name})
  set_property(GLOBAL APPEND PROPERTY QUILLMAR_FUZZ_TARGETS ${name})
endfunction()

# A Google Benchmark executable.
function(quillmar_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/bench)
  quillmar_own_target(${name})
endfunction()

function(quillmar_check_core_has_no_qt)
  get_property(targets GLOBAL PROPERTY QUILLMAR_CORE_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs AND "${libs}" MATCHES "Qt[0-9]*::|Qt6|Qt5")
      message(FATAL_ERROR "core library ${t} links the toolkit (${libs}); the core must stay toolkit-free")
    endif()
  endforeach()
  get_property(fuzzers GLOBAL PROPERTY QUILLMAR_FUZZ_TARGETS)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")
  foreach(f IN LISTS fuzzers)
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${f}\n")
  endforeach()
endfunction()
