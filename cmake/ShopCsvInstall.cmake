# What cmake --install puts where, and the Debian package made of it (scripts/package).
include(GNUInstallDirs)

install(TARGETS shopcsv-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${SHOPCSV_MAN_PAGE}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
# An installed copy is told by this file beside its bin folder (AppHome).
install(FILES "${SHOPCSV_COMPLETION_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
  RENAME shopcsv-cli)

if(SHOPCSV_BUILD_GUI)
  set(window_man_page "${CMAKE_BINARY_DIR}/share/shopcsv.1")
  add_custom_command(
    OUTPUT "${window_man_page}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/data/shopcsv.1" "${window_man_page}"
    COMMAND gzip -9nf "${window_man_page}"
    DEPENDS "${PROJECT_SOURCE_DIR}/data/shopcsv.1"
    VERBATIM)
  add_custom_target(shopcsv_man_page ALL DEPENDS "${window_man_page}.gz")
  install(TARGETS shopcsv RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${window_man_page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES data/shopcsv.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES data/shopcsv.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shopcsv)
set(CPACK_PACKAGE_VENDOR ShopCsv)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "ShopCsv developers <shopcsv@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of Taobao Assistant and Paipai Assistant listing files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ShopCsv imports the item listings of Taobao Assistant 4.x and 5.x and Paipai
Assistant (UTF-16, TAB-separated .csv files with pictures and descriptions)
into a local item store under a category tree, shows them in a grid per
format and exports them as files of another format.

It brings the window shopcsv and the command line shopcsv-cli.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://shopcsv.example.org/")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link come from dpkg-shlibdeps; the plugins Qt loads
# at run time (the SQLite driver, the window system, the SVG icon) are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
