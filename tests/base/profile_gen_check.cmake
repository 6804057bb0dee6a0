# Runs profile-gen on the good profile and on bad copies of it, in both of its modes: the good
# one gives the start values, and with --resource its text unchanged; each bad one fails with
# "profile-gen: error: <file>:<line>: <reason>" and leaves no output behind.
#   cmake -DPROFILE_GEN=... -DGOOD_PROFILE=... -DWORK_DIR=... -P profile_gen_check.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(STRINGS ${GOOD_PROFILE} good_lines)

function(run_generator profile out_var rc_var)
  execute_process(COMMAND ${PROFILE_GEN} ${profile} ${WORK_DIR}/out.cpp
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  execute_process(COMMAND ${PROFILE_GEN} --resource ${profile} ${WORK_DIR}/out.ini
                  RESULT_VARIABLE resource_rc ERROR_VARIABLE resource_err OUTPUT_QUIET)
  if(NOT resource_rc EQUAL rc OR NOT resource_err STREQUAL err)
    message(FATAL_ERROR "${profile}: --resource answers ${resource_rc} ${resource_err}, "
                        "the start values ${rc} ${err}")
  endif()
  set(${out_var} "${err}" PARENT_SCOPE)
  set(${rc_var} ${rc} PARENT_SCOPE)
endfunction()

run_generator(${GOOD_PROFILE} err rc)
file(READ ${WORK_DIR}/out.cpp code)
if(NOT rc EQUAL 0 OR NOT code MATCHES "InstallProfileRecord ProfileStartValues\\(\\)")
  message(FATAL_ERROR "the good profile was refused (${rc}): ${err}")
endif()
file(SHA256 ${GOOD_PROFILE} good_hash)
file(SHA256 ${WORK_DIR}/out.ini resource_hash)
if(NOT good_hash STREQUAL resource_hash)
  message(FATAL_ERROR "--resource did not copy the good profile unchanged")
endif()

# bad_profile(NAME FIND REPLACE EXPECTED): the good profile with the line FIND replaced.
function(bad_profile name find replace expected)
  set(text "")
  set(number 0)
  set(changed_line 0)
  foreach(line IN LISTS good_lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^${find}")
      set(line "${replace}")
      set(changed_line ${number})
    endif()
    string(APPEND text "${line}\n")
  endforeach()
  string(REPLACE "@LINE@" ${changed_line} expected "${expected}")
  string(REPLACE "@LAST@" ${number} expected "${expected}")
  set(profile ${WORK_DIR}/${name}.ini)
  file(WRITE ${profile} "${text}")
  file(REMOVE ${WORK_DIR}/out.cpp ${WORK_DIR}/out.ini)
  run_generator(${profile} err rc)
  if(rc EQUAL 0 OR EXISTS ${WORK_DIR}/out.cpp OR EXISTS ${WORK_DIR}/out.ini)
    message(FATAL_ERROR "${name}: the bad profile was taken")
  endif()
  if(NOT err STREQUAL "profile-gen: error: ${profile}:${expected}\n")
    message(FATAL_ERROR "${name}: unexpected message: ${err}")
  endif()
endfunction()

bad_profile(missing "VolumeCount" "" "@LAST@: missing key VolumeCount")
bad_profile(unknown "VolumeCount" "Volumes = 1" "@LINE@: unknown key Volumes: the nearest known key is VolumeCount")
bad_profile(malformed "ExpectedJoinedSize" "ExpectedJoinedSize = 1.1e6"
            "@LINE@: ExpectedJoinedSize must be a decimal 32-bit integer, not 1.1e6")
