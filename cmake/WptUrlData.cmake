# The web-platform-tests URL data, which the conformance runner, the
# percent-encoding test and the fuzz corpus replay read at test time from
# beside the checkout (it is never copied into the repository). Sets
# ORVEL_WPT_URL_FOUND in the including folder; warns once when it is absent.
set(ORVEL_WPT_URL_DIR "${PROJECT_SOURCE_DIR}/../shared/testdata/wpt-url" CACHE PATH
    "Folder with the web-platform-tests URL data (urltestdata.json, toascii.json, percent-encoding.json)")

set(ORVEL_WPT_URL_FOUND FALSE)
if(EXISTS "${ORVEL_WPT_URL_DIR}/urltestdata.json" AND EXISTS "${ORVEL_WPT_URL_DIR}/toascii.json"
   AND EXISTS "${ORVEL_WPT_URL_DIR}/percent-encoding.json")
  set(ORVEL_WPT_URL_FOUND TRUE)
else()
  get_property(warned GLOBAL PROPERTY ORVEL_WPT_URL_WARNED)
  if(NOT warned)
    set_property(GLOBAL PROPERTY ORVEL_WPT_URL_WARNED TRUE)
    message(WARNING "The URL test data is not in ORVEL_WPT_URL_DIR (${ORVEL_WPT_URL_DIR}): "
                    "the URL conformance, percent-encoding and fuzz corpus tests are not registered.")
  endif()
endif()
