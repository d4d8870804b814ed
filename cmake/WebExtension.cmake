# Where the web process extension goes. A program of the build tree finds it
# in the build tree, next to the shell; an installed one under the
# installation's library folder, reached from its bin folder.
include(GNUInstallDirs)
set(ORVEL_WEB_EXTENSION_BUILD_DIR ${CMAKE_BINARY_DIR}/src/lerimont-web-extension)
set(ORVEL_WEB_EXTENSION_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/orvel-lerimont/web-extension)
file(RELATIVE_PATH ORVEL_WEB_EXTENSION_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${ORVEL_WEB_EXTENSION_INSTALL_DIR})
