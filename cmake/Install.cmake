# Install layout and the Debian package. The program goes to bin/; its own
# files go where platform/ProgramFiles.cpp looks for them beside bin/: the
# engine library and the engine process to lib/kestrovia, the sounds to
# share/kestrovia. The desktop entry, icons and metainfo come from
# resources/desktop.
set(KESTROVIA_PRIVATE_LIBDIR lib/kestrovia)
set(KESTROVIA_PRIVATE_DATADIR share/kestrovia)

install(TARGETS kestrovia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(KESTROVIA_ENGINE)
  install(TARGETS kestrovia_sipengine LIBRARY DESTINATION ${KESTROVIA_PRIVATE_LIBDIR})
  install(TARGETS kestrovia-engine RUNTIME DESTINATION ${KESTROVIA_PRIVATE_LIBDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrovia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrovia")
set(CPACK_PACKAGE_CONTACT "Kestrovia maintainers <maintainers@kestrovia.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "softphone: place and receive telephone calls over the internet")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrovia signs in to an internet-telephony operator, registers a SIP account\n"
    "and places and receives telephone calls from the PC: dial pad, four lines,\n"
    "hold, transfer, conference, recording, contacts and recent calls, and\n"
    "click-to-call for sip: and tel: links.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
# The libraries every installed binary links come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private engine library is loaded with dlopen and needs no shlibs entry.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
