# Installing the game for a Linux desktop: the program, its built data folder,
# the launcher, the software-centre description and the icons.
#   cmake --install build --prefix /usr/local      (DESTDIR is honoured)
# The installed program finds its data from its own place, so the data's path
# relative to the program's folder is compiled into it.
include(GNUInstallDirs)
set(DUSTRIDER_APP_ID com.velmorra.Dustrider)
set(DUSTRIDER_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/dustrider/game)
file(RELATIVE_PATH data_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${DUSTRIDER_DATA_INSTALL_DIR})
target_compile_definitions(dustrider_app PRIVATE DUSTRIDER_DATA_FROM_BIN="${data_from_bin}/")

install(TARGETS dustrider RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data folder's contents are copied, even when the build's game/ is a
# link to a data folder built elsewhere: the link itself would point back
# into the build tree.
file(REAL_PATH ${CMAKE_BINARY_DIR}/game data_source)
install(DIRECTORY ${data_source}/ DESTINATION ${DUSTRIDER_DATA_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${DUSTRIDER_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${DUSTRIDER_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon theme's sizes, painted from the game's own badge (not scaled up
# from the 64-pixel window icon).
find_program(DUSTRIDER_PAINT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(DUSTRIDER_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icon_dir ${CMAKE_BINARY_DIR}/desktop-icons)
set(icon_files "")
foreach(n IN LISTS DUSTRIDER_ICON_SIZES)
  list(APPEND icon_files ${icon_dir}/hicolor/${n}x${n}/apps/${DUSTRIDER_APP_ID}.png)
endforeach()
file(GLOB kit_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/kit/*.py)
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${DUSTRIDER_PAINT_PYTHON} -B ${CMAKE_SOURCE_DIR}/tools/desktop_icons.py ${icon_dir} ${DUSTRIDER_APP_ID}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/desktop_icons.py ${CMAKE_SOURCE_DIR}/tools/gen/gui_core.py ${kit_sources}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Painting the desktop icons"
  VERBATIM)
add_custom_target(desktop_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_dir}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
