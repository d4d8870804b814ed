# Where the web process extension goes. The framework looks for it in a
# folder next to the running executable (the build tree: the shell and
# every program that runs the framework are built into one folder), then
# under the installation's library folder, reached from its bin folder.
include(GNUInstallDirs)
set(ORVEL_PROGRAMS_DIR ${CMAKE_BINARY_DIR}/src)
set(ORVEL_WEB_EXTENSION_BUILD_DIR_NAME lerimont-web-extension)
set(ORVEL_WEB_EXTENSION_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/orvel-lerimont/web-extension)
file(RELATIVE_PATH ORVEL_WEB_EXTENSION_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${ORVEL_WEB_EXTENSION_INSTALL_DIR})

# A program that runs the framework, built next to the shell so that it finds
# the same extension.
function(orvel_framework_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVEL_PROGRAMS_DIR})
endfunction()
