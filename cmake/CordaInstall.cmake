# Installation and the Debian package.
#
# `cmake --install build` (prefix /usr/local unless CMAKE_INSTALL_PREFIX says
# otherwise) lays the program out as a desktop program:
#   bin/corda-zor                                   the program
#   share/corda-zor/{VeyOptions,CordaImages,Settings,Languages}
#                                                   its shipped data, found
#                                                   from the program's folder
#   share/locale/<language>/LC_MESSAGES/zormsgs.mo  its translations
#   share/applications/eu.veyrant.CordaZOR.desktop  menu entry
#   share/icons/hicolor/scalable/apps/eu.veyrant.CordaZOR.svg
#   share/metainfo/eu.veyrant.CordaZOR.metainfo.xml software-centre entry
#   lib/udev/rules.d/99-veyrant-pad.rules           lets users open a PAD
# The installed program keeps the user's data in $XDG_DATA_HOME/corda-zor
# (libs/base/InstallLayout.h). The PAD emulator, the demo records and the
# tests are development tools and are not installed.
#
# `cpack` (run in the build folder) builds the Debian package from the same
# rules; its dependencies on shared libraries come from dpkg-shlibdeps.
include(GNUInstallDirs)

set(CORDA_APP_ID eu.veyrant.CordaZOR)
set(_desktop ${CMAKE_SOURCE_DIR}/data/desktop)

install(TARGETS corda-zor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CORDA_STAGE_DIR}/VeyOptions ${CORDA_STAGE_DIR}/CordaImages ${CORDA_STAGE_DIR}/Settings
  DESTINATION ${CMAKE_INSTALL_DATADIR}/corda-zor
  # The desktop icon is installed into the icon theme instead.
  PATTERN Icons EXCLUDE)
install(DIRECTORY ${CORDA_STAGE_DIR}/Languages DESTINATION ${CMAKE_INSTALL_DATADIR}/corda-zor OPTIONAL)
foreach(lang IN LISTS CORDA_LANGUAGES)
  # The toolkit's own catalogue comes from Debian's wx3.2-i18n.
  install(FILES ${CORDA_STAGE_DIR}/Translation/${lang}/LC_MESSAGES/zormsgs.mo
    DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
install(FILES ${_desktop}/${CORDA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_desktop}/${CORDA_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_desktop}/${CORDA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/udev/99-veyrant-pad.rules DESTINATION lib/udev/rules.d)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corda-zor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brenlow Technologies Ltd")
set(CPACK_PACKAGE_CONTACT "Corda ZOR team <support@brenlow-technologies.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "download, view and keep the recordings of Veyrant defibrillators")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Corda ZOR downloads the event memory of a Veyrant PAD on a USB cable, splits it
into incidents, shows each incident's ECG with the device's events and its voice
recording, saves incidents as records with patient details, prints, exports and
imports them, erases the PAD after a download and keeps an archive of its memory.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.brenlow-technologies.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to what dpkg-shlibdeps finds: the toolkit's translations of its
# standard buttons and dialogs, and libcurl, which the update check opens by
# name when it first runs (the program does not link it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wx3.2-i18n, libcurl4 (>= 7.85)")
# The recording player's GStreamer elements (WAV reader, conversion, output).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-pulseaudio | gstreamer1.0-alsa")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
