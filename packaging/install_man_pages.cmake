# Run by `cmake --install` and by cpack, which installs under its own
# prefix: writes the manual pages with the version and the installed paths
# filled in, compressed where gzip is there, and installs them. The caller
# sets ZVL_SOURCE_DIR, ZVL_VERSION, ZVL_PAGE_DIR, ZVL_GZIP and the ZVL_*DIR
# folders.
foreach(dir ZVL_BINDIR ZVL_DATADIR ZVL_DOCDIR ZVL_MANDIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(ZVL_SAMPLE_DATA "${ZVL_DATADIR}/zvl/sample-data")
set(ZVL_EXAMPLES "${ZVL_DOCDIR}/examples")
set(ZVL_GUIDE "${ZVL_DOCDIR}/doc")
# A hyphen in a page is a minus sign only when written \-, and \% keeps
# a path from being hyphenated across lines.
foreach(path ZVL_BINDIR ZVL_SAMPLE_DATA ZVL_EXAMPLES ZVL_GUIDE)
  string(REPLACE "-" "\\-" ${path} "${${path}}")
  set(${path} "\\%${${path}}")
endforeach()
file(MAKE_DIRECTORY "${ZVL_PAGE_DIR}")
set(pages)
foreach(page zvldoor.1 zvldata.1)
  file(READ "${ZVL_SOURCE_DIR}/man/${page}" text)
  string(CONFIGURE "${text}" text @ONLY)
  file(WRITE "${ZVL_PAGE_DIR}/${page}" "${text}")
  if(ZVL_GZIP)
    execute_process(COMMAND "${ZVL_GZIP}" -9nf "${ZVL_PAGE_DIR}/${page}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${ZVL_PAGE_DIR}/${page} failed: ${failed}")
    endif()
    list(APPEND pages "${ZVL_PAGE_DIR}/${page}.gz")
  else()
    list(APPEND pages "${ZVL_PAGE_DIR}/${page}")
  endif()
endforeach()
file(INSTALL DESTINATION "${ZVL_MANDIR}/man1" TYPE FILE FILES ${pages})
