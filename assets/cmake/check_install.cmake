cmake_minimum_required(VERSION 3.25)
# cmake -DBUILD_DIR=... -DOUT_DIR=... -P check_install.cmake
# Installs the desktop component into a scratch DESTDIR and checks that the
# icons and the launcher entry land where desktops look for them.
file(REMOVE_RECURSE "${OUT_DIR}")
set(ENV{DESTDIR} "${OUT_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component desktop --prefix /usr
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(share "${OUT_DIR}/usr/share")
foreach(size 16 24 32 48 64 128 256 512)
  set(icon "${share}/icons/hicolor/${size}x${size}/apps/io.orvel.desktop.lerimont.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "missing ${icon}")
  endif()
endforeach()
set(entry "${share}/applications/io.orvel.desktop.lerimont.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "missing ${entry}")
endif()
file(STRINGS "${entry}" lines)
foreach(expected "Name=Orvel-lerimont" "Exec=orvel-lerimont" "Icon=io.orvel.desktop.lerimont"
                 "Type=Application")
  if(NOT expected IN_LIST lines)
    message(FATAL_ERROR "${entry} lacks the line ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT_DIR}")
