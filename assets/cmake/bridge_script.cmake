# cmake -DINPUT=desktop_bridge.js -DOUTPUT=file -DMAKER_DOMAIN=domain -P bridge_script.cmake
# Writes the bridge script with the maker's domain in place of its
# placeholder, as a lower-case JSON string literal (JSON is valid
# JavaScript), so that every window appends the same constant text.
cmake_minimum_required(VERSION 3.25)
set(placeholder "__ORVEL_MAKER_DOMAIN__")

# Host names compare in lower case: the page's URL parser gives them so.
string(TOLOWER "${MAKER_DOMAIN}" domain)
string(REPLACE "\\" "\\\\" literal "${domain}")
string(REPLACE "\"" "\\\"" literal "${literal}")
foreach(code RANGE 1 31)
  string(ASCII ${code} control)
  math(EXPR hex "${code}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 digits)
  string(LENGTH "${digits}" length)
  if(length EQUAL 1)
    set(digits "0${digits}")
  endif()
  string(REPLACE "${control}" "\\u00${digits}" literal "${literal}")
endforeach()
set(literal "\"${literal}\"")

file(READ "${INPUT}" script)
string(FIND "${script}" "${placeholder}" first)
string(FIND "${script}" "${placeholder}" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
  message(FATAL_ERROR "${INPUT} must hold ${placeholder} exactly once")
endif()
string(REPLACE "${placeholder}" "${literal}" script "${script}")
file(WRITE "${OUTPUT}.tmp" "${script}")
# Unchanged content keeps its time stamp, so dependants do not rebuild.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
