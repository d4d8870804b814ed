# The maker's compiled-in values. The reserved .example names keep a build
# from ever reaching somebody's real server by accident.
set(ORVEL_MAKER_DOMAIN "orvel.example" CACHE STRING "The maker's domain")
set(ORVEL_PANEL_HOST "panel.orvel.example" CACHE STRING "Host of the panel web application")
set(ORVEL_BREMASTOLI_HOST "bremastoli.orvel.example" CACHE STRING "Host of the bremastoli pages")
set(ORVEL_INSTALLER_PUBLISHER_KEY "" CACHE FILEPATH
    "OpenPGP public key that a received installer's signature must come from; empty refuses every installer")

# The grants admit any sub-domain of the maker's domain; a host outside it
# would silently be refused every command.
foreach(var ORVEL_PANEL_HOST ORVEL_BREMASTOLI_HOST)
  string(LENGTH "${ORVEL_MAKER_DOMAIN}" domain_length)
  string(LENGTH "${${var}}" host_length)
  math(EXPR prefix_length "${host_length} - ${domain_length} - 1")
  set(is_subdomain FALSE)
  if(prefix_length GREATER 0)
    string(SUBSTRING "${${var}}" ${prefix_length} -1 tail)
    if(tail STREQUAL ".${ORVEL_MAKER_DOMAIN}")
      set(is_subdomain TRUE)
    endif()
  endif()
  if(NOT is_subdomain)
    message(FATAL_ERROR "${var} (\"${${var}}\") must be a sub-domain of ORVEL_MAKER_DOMAIN (\"${ORVEL_MAKER_DOMAIN}\")")
  endif()
endforeach()

if(ORVEL_INSTALLER_PUBLISHER_KEY AND NOT EXISTS "${ORVEL_INSTALLER_PUBLISHER_KEY}")
  message(FATAL_ERROR "ORVEL_INSTALLER_PUBLISHER_KEY names a file that does not exist: ${ORVEL_INSTALLER_PUBLISHER_KEY}")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
