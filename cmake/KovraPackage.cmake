# The Debian package: cpack -G DEB in the build folder. Its dependencies on shared libraries
# come from dpkg-shlibdeps over the programs it holds, so no list of them is kept by hand.
set(CPACK_PACKAGE_NAME kovra-find)
set(CPACK_PACKAGE_VENDOR "Kovra Find")
set(CPACK_PACKAGE_CONTACT "Kovra Find maintainers <maintainers@kovra-find.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Find a text in everything a handheld device keeps")
# One string, in sentences, wrapped for the control file: a semicolon would split a CMake list.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kovra Find searches a handheld device for a text: file names, notes, help\n"
  "pages, e-mail, text messages, contacts, appointments, tasks and the phone's\n"
  "call history. A hit opens in the application that owns it.\n"
  "On Linux the device is a folder that plays the handheld. Each user gets one of\n"
  "their own on first start. kovra-device fills it from vCard, iCalendar, e-mail\n"
  "and phone backup files, and kovra-search runs the same searches from the\n"
  "command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the programs load or start at run time, which no linked library tells: Qt's platform
# plugins draw the window; the contacts library reads vCards, loaded when the first card is
# read (tools/import/pim/vcard_library.h); xdg-open opens a hit and the user manual in the
# host's programs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libebook-contacts-1.2-4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
