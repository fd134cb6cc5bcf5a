# What an installation holds besides the programs (src/app and src/cli install
# those): the desktop entry, the icon in the usual sizes, the help page; and the
# Debian package made from it all with CPack.
#
# The PNG icons are rendered from packaging/icons/vantry.svg and committed, so a
# build needs no SVG renderer:
#   for s in 16 32 48 64 128 256; do rsvg-convert -w $s -h $s vantry.svg -o vantry-$s.png; done

set(VANTRY_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VANTRY_ICON_SIZES 16 32 48 64 128 256)

install(FILES ${VANTRY_PACKAGING_DIR}/vantry.desktop DESTINATION share/applications)
foreach(size IN LISTS VANTRY_ICON_SIZES)
  install(FILES ${VANTRY_PACKAGING_DIR}/icons/vantry-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vantry.png)
endforeach()
install(FILES ${VANTRY_PACKAGING_DIR}/icons/vantry.svg DESTINATION share/icons/hicolor/scalable/apps)
# The help window reads the page compiled into the program; this copy is for
# reading without it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/help/ DESTINATION share/doc/vantry/help)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantry)
set(CPACK_PACKAGE_VENDOR "The Vantry developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "File-encryption workstation")
set(CPACK_PACKAGE_DESCRIPTION
    "Encrypts and decrypts files, folders and packages with a password, a key file or one of thirteen "
    "ciphers, keeps a history of every process and reports it; includes vantry-crypt for the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vantry developers <support@vantry.app>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vantry.app/")
# The libraries the programs link decide the dependencies (dpkg-shlibdeps); the
# SQLite driver of Qt is loaded at run time, so it is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
include(CPack)

if(VANTRY_TESTS)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop_entry_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${VANTRY_PACKAGING_DIR}/vantry.desktop)
  else()
    # Missing tools make a failing test, not a test that quietly never runs.
    add_test(NAME desktop_entry_valid COMMAND ${CMAKE_COMMAND} -E echo
             "desktop-file-validate not found: install the package desktop-file-utils")
    set_tests_properties(desktop_entry_valid PROPERTIES WILL_FAIL ON)
  endif()
  set_tests_properties(desktop_entry_valid PROPERTIES LABELS unit)

  # The package is built from the programs the tree holds; in a sanitizer tree they
  # are not the programs anyone installs.
  if(NOT VANTRY_SANITIZE)
    add_test(NAME package_smoke COMMAND ${VANTRY_PACKAGING_DIR}/smoke_test.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(package_smoke PROPERTIES LABELS e2e RUN_SERIAL ON)
  endif()
endif()
