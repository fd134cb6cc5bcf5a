# Checks where the program's data lands: the default key file beside the built
# program, and the program and the key file after an install into PREFIX, in the
# places core/util/program_data searches. The key file's bytes are a key: files
# encrypted with it stay readable only while they never change.
#   cmake -DSOURCE=<source dir> -DBUILD=<build dir> -DPREFIX=<scratch dir> -P CheckProgramData.cmake
set(key_sha256 3d5d4550f2dc484bdc5edc0c0e58e586ab5b619dd6e0b47508d9c55d5ff80631)

function(expect_key_file path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "missing: ${path}")
  endif()
  file(SHA256 "${path}" sum)
  if(NOT sum STREQUAL key_sha256)
    message(FATAL_ERROR "the default key file changed: ${path} has SHA-256 ${sum}")
  endif()
endfunction()

expect_key_file("${SOURCE}/assets/Picture/Pic_001.jpg")
expect_key_file("${BUILD}/src/app/Picture/Pic_001.jpg")

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "install into ${PREFIX} failed")
endif()
if(NOT EXISTS "${PREFIX}/bin/vantry")
  message(FATAL_ERROR "missing: ${PREFIX}/bin/vantry")
endif()
expect_key_file("${PREFIX}/share/vantry/Picture/Pic_001.jpg")
file(REMOVE_RECURSE "${PREFIX}")
