# Common settings for the project's own targets. Headers of Qt and other libraries
# come in through imported targets, which CMake includes as system headers, so their
# warnings do not count. Warnings are errors only where asked (the project's own
# trees): another compiler or version must not stop a packager's build.
add_library(vantry_options INTERFACE)
target_compile_options(vantry_options INTERFACE -Wall -Wextra -Wpedantic $<$<BOOL:${VANTRY_WERROR}>:-Werror>)
target_include_directories(vantry_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(VANTRY_SANITIZE)
  set(VANTRY_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # Optimised enough that the cipher tests over many sizes stay quick.
  add_compile_options(-O1)
  add_compile_options(${VANTRY_SANITIZER_FLAGS})
  add_link_options(${VANTRY_SANITIZER_FLAGS})
endif()

# vantry_sources(<var> <dir>...): the .cpp files of the given folders.
function(vantry_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

if(VANTRY_FUZZ)
  # Quick enough for many inputs a second, with the frames a crash report needs; any
  # sanitizer finding ends the run, so the fuzzer keeps it as a crash.
  set(VANTRY_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(-O1 -g -fsanitize=fuzzer-no-link ${VANTRY_FUZZ_FLAGS})
  add_link_options(${VANTRY_FUZZ_FLAGS})
endif()

include(GoogleTest)

# vantry_gtest(<name> LABEL <label> DIRS <dir>... LIBS <lib>...): one GoogleTest
# program from the .cpp files of the folders, registered with CTest.
function(vantry_gtest name)
  cmake_parse_arguments(ARG "" "LABEL" "DIRS;LIBS" ${ARGN})
  vantry_sources(srcs ${ARG_DIRS})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main vantry_options)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${ARG_LABEL}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
