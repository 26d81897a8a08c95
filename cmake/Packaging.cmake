# Installation and the Debian package of a floor PC (cpack -G DEB):
# the terminal and its tools under /usr/bin, an example knitfloor.ini and the
# settings-writer hint in /etc/knitfloor (conffiles), a desktop entry, the
# kiosk session (X session entry + user service), the shift board's program
# and its system service (installed off), dependencies worked out from the
# binaries by dpkg-shlibdeps.
include(GNUInstallDirs)
# cpack installs what is built; scripts/package.sh builds first. So the
# package test does not rebuild the whole project.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(KNIT_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS knitfloor knitfloor-board knitfloor-settings knitfloor-demodb knitfloor-scale-sim
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KNIT_PACKAGING}/knitfloor.ini.example DESTINATION /etc/knitfloor RENAME knitfloor.ini)
install(FILES ${KNIT_PACKAGING}/HOW-TO-WRITE-SETTINGS DESTINATION /etc/knitfloor)
install(FILES ${KNIT_PACKAGING}/knitfloor.default DESTINATION /etc/default RENAME knitfloor)
install(FILES ${KNIT_PACKAGING}/knitfloor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KNIT_PACKAGING}/knitfloor-kiosk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/xsessions)
install(PROGRAMS ${KNIT_PACKAGING}/kiosk-session DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/knitfloor)
install(FILES ${KNIT_PACKAGING}/knitfloor.service DESTINATION lib/systemd/user)
# The shift board as a system service; nothing enables it.
install(FILES ${KNIT_PACKAGING}/knitfloor-board.service DESTINATION /lib/systemd/system)

# Documentation: README, the copyright file and the changelog (compressed as
# Debian wants it: gzip -9n, no time stamp).
set(KNIT_DOC ${CMAKE_INSTALL_DATADIR}/doc/knitfloor)
set(VERSION ${PROJECT_VERSION})
configure_file(${KNIT_PACKAGING}/debian/changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog @ONLY)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
                     COMMAND ${GZIP_PROGRAM} -9nf -k ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog)
  add_custom_target(knit_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${KNIT_DOC})
endif()
install(FILES ${KNIT_PACKAGING}/debian/copyright ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${KNIT_DOC})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME knitfloor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "knitfloor developers <knitfloor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "production terminal for the floor of a knitting mill")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A full-screen touch program beside the knitting machines: registers every
 fabric roll against the mill's work orders with its weight from a serial
 scale and prints its barcode label. The mill's data lives in its SQL Server
 (over ODBC); an embedded store serves demonstrations. Includes a kiosk
 session that runs only the terminal, a journal of every change, and the
 shift board: a small web server that shows the whole floor of the shift on
 one page for the supervisor's office and a big screen on the floor.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the X11 platform
# plugin, the group tools of the maintainer script, the face of the operator's
# line (every Vietnamese letter), the Korean font and the SQL Server driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, adduser, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-nanum, tdsodbc, unixodbc, x11-xserver-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${KNIT_PACKAGING}/debian/conffiles ${KNIT_PACKAGING}/debian/postinst ${KNIT_PACKAGING}/debian/prerm
    ${KNIT_PACKAGING}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
