cmake_minimum_required(VERSION 3.25)
# cmake -DSCRIPT=bridge_script.cmake -DOUT_DIR=... -P bridge_script_check.cmake
# The maker's domain reaches the bridge script as a JavaScript string literal
# whatever the build setting holds, and in lower case.
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
string(ASCII 9 tab)

function(write_bridge input domain out_result)
  file(WRITE "${OUT_DIR}/in.js" "${input}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DINPUT=${OUT_DIR}/in.js -DOUTPUT=${OUT_DIR}/out.js
            "-DMAKER_DOMAIN=${domain}" -P "${SCRIPT}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  set(${out_result} ${result} PARENT_SCOPE)
endfunction()

write_bridge("var d = __ORVEL_MAKER_DOMAIN__;\n" "Or\"v\\el${tab}.Example" result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bridge_script.cmake failed: ${result}")
endif()
file(READ "${OUT_DIR}/out.js" written)
set(expected "var d = \"or\\\"v\\\\el\\u0009.example\";\n")
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "wrote [${written}], expected [${expected}]")
endif()

# A placeholder missing or written twice is a mistake in the script's source.
foreach(input "var d = 1;\n" "var d = __ORVEL_MAKER_DOMAIN__ + __ORVEL_MAKER_DOMAIN__;\n")
  file(REMOVE "${OUT_DIR}/out.js")
  write_bridge("${input}" "orvel.example" result)
  if(result EQUAL 0)
    message(FATAL_ERROR "bridge_script.cmake took [${input}]")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT_DIR}")
