# Installs the build into a scratch prefix (through DESTDIR), checks that the
# desktop pieces are where a Linux desktop looks for them, starts the
# installed program from an unrelated working folder without a window, and
# validates the launcher and the software-centre file when the validators are
# there.
#   cmake -DBUILD=<build dir> -DSCRATCH=<scratch dir> -DAPP_ID=<id> -P install_test.cmake
foreach(v BUILD SCRATCH APP_ID)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "install_test: ${v} not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
set(dest ${SCRATCH}/dest)
set(prefix /opt/dustrider-install-test)
set(root ${dest}${prefix})
set(ENV{DESTDIR} ${dest})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}):\n${out}\n${err}")
endif()
if(EXISTS ${prefix})
  message(FATAL_ERROR "DESTDIR was ignored: ${prefix} was written")
endif()

set(expected
  bin/dustrider
  share/dustrider/game/data
  share/dustrider/game/gfx/icon.png
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml)
foreach(n 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${n}x${n}/apps/${APP_ID}.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${root}/${f})
    message(FATAL_ERROR "not installed: ${prefix}/${f}")
  endif()
endforeach()

if(IS_SYMLINK ${root}/share/dustrider/game)
  message(FATAL_ERROR "the data folder was installed as a link, not copied")
endif()

# A working folder with no game/ in it: the data must come from beside the
# program, and the player's folders must not be touched (the self test uses
# a scratch one).
set(elsewhere ${SCRATCH}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})
execute_process(COMMAND ${root}/bin/dustrider --self-test
                WORKING_DIRECTORY ${elsewhere}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game did not reach its main menu (${rc}):\n${out}\n${err}")
endif()
file(REAL_PATH ${root}/share/dustrider/game data_real)
string(FIND "${out}" "data folder: ${data_real}/" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not read its installed data (${data_real}/):\n${out}")
endif()
message(STATUS "${out}")

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${root}/share/applications/${APP_ID}.desktop
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate:\n${out}${err}")
  endif()
else()
  message(STATUS "desktop-file-validate not installed: launcher not validated")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${root}/share/metainfo/${APP_ID}.metainfo.xml
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate:\n${out}${err}")
  endif()
else()
  message(STATUS "appstreamcli not installed: metainfo not validated")
endif()
file(REMOVE_RECURSE ${SCRATCH})
