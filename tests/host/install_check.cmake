# cmake --install puts the program and its pictures under a prefix, and the
# installed program runs from there.
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed: ${failed}")
endif()
foreach(file bin/ftpwin share/ftpwin/ftp.bmp share/ftpwin/dial.bmp share/ftpwin/dialing1.bmp
             share/ftpwin/dialing2.bmp share/ftpwin/dialing3.bmp share/ftpwin/dialing4.bmp)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/ftpwin" --help RESULT_VARIABLE failed OUTPUT_VARIABLE usage)
if(failed OR NOT usage MATCHES "ftpwin")
  message(FATAL_ERROR "the installed program does not run: ${failed}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
