# Reading an armoured OpenPGP public key at configure time, in a fresh key
# home inside the build tree: the builder's own keyring is never read.

# orvel_read_publisher_key(file out_armored out_fingerprint): the key's text
# and its primary fingerprint. Fails unless the file holds exactly one
# primary public key and no secret key.
function(orvel_read_publisher_key file out_armored out_fingerprint)
  find_program(ORVEL_GPG gpg REQUIRED)
  file(READ "${file}" armored)
  string(FIND "${armored}" "-----BEGIN PGP PUBLIC KEY BLOCK-----" begin)
  string(FIND "${armored}" ")orvelkey" delimiter)
  if(NOT begin EQUAL 0 OR NOT delimiter EQUAL -1)
    message(FATAL_ERROR "${file} is not an armoured OpenPGP public key")
  endif()
  string(MAKE_C_IDENTIFIER "${file}" tag)
  set(home ${CMAKE_BINARY_DIR}/publisher-key-check/${tag})
  file(REMOVE_RECURSE ${home})
  file(MAKE_DIRECTORY ${home})
  file(CHMOD ${home} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(
    COMMAND ${ORVEL_GPG} --homedir ${home} --no-autostart --batch --show-keys --with-colons ${file}
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
  file(REMOVE_RECURSE ${home})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file}: gpg cannot read the key: ${errors}")
  endif()
  string(REGEX MATCHALL "(^|\n)pub:[^\n]*" primaries "${listing}")
  string(REGEX MATCHALL "(^|\n)sec:[^\n]*" secrets "${listing}")
  list(LENGTH primaries primary_count)
  list(LENGTH secrets secret_count)
  if(NOT primary_count EQUAL 1 OR NOT secret_count EQUAL 0)
    message(FATAL_ERROR "${file} must hold exactly one OpenPGP primary public key (found ${primary_count}, and ${secret_count} secret keys)")
  endif()
  # The first "fpr" record follows the "pub" record and is the primary's.
  string(REGEX MATCH "\npub:[^\n]*\nfpr:::::::::([0-9A-F]+):" _ "\n${listing}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${file}: no fingerprint for the primary key")
  endif()
  set(${out_armored} "${armored}" PARENT_SCOPE)
  set(${out_fingerprint} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
