# cmake --install puts the program and its pictures under a prefix, and the
# installed program runs from there. The prefix is a fresh folder of this
# run's own, so runs of one build folder at once never meet.
#   cmake -DBUILD=<build folder> -P install_check.cmake
set(temp "$ENV{TMPDIR}")
if(NOT temp)
  set(temp /tmp)
endif()
execute_process(COMMAND mktemp -d "${temp}/ftpwin-install-XXXXXX" OUTPUT_VARIABLE PREFIX
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT IS_DIRECTORY "${PREFIX}")
  message(FATAL_ERROR "no folder for the install: ${failed}")
endif()

function(fail text)
  file(REMOVE_RECURSE "${PREFIX}")
  message(FATAL_ERROR "${text}")
endfunction()

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(failed)
  fail("cmake --install failed: ${failed}")
endif()
foreach(file bin/ftpwin share/ftpwin/ftp.bmp share/ftpwin/dial.bmp share/ftpwin/dialing1.bmp
             share/ftpwin/dialing2.bmp share/ftpwin/dialing3.bmp share/ftpwin/dialing4.bmp)
  if(NOT EXISTS "${PREFIX}/${file}")
    fail("not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/ftpwin" --help RESULT_VARIABLE failed OUTPUT_VARIABLE usage)
if(failed OR NOT usage MATCHES "ftpwin")
  fail("the installed program does not run: ${failed}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
