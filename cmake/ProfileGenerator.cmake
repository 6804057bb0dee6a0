# profile-gen turns the installation profile into the start values of InstallProfile. It runs
# on the build machine, so the Windows build compiles it with the host's compiler when it is
# configured, from its own source and the pure sources of base/ it needs; the Linux build
# makes it a target of tools/profile/ that links setup_base.
if(CMAKE_CROSSCOMPILING)
  set(profile_gen_sources ${PROJECT_SOURCE_DIR}/tools/profile/profile_gen.cpp
                          ${PROJECT_SOURCE_DIR}/base/profile_file.cpp
                          ${PROJECT_SOURCE_DIR}/base/code_page.cpp)
  find_program(SETUP_HOST_CXX NAMES g++ c++ REQUIRED)
  set(SETUP_PROFILE_GEN ${CMAKE_BINARY_DIR}/host-tools/profile-gen)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-tools)
  execute_process(COMMAND ${SETUP_HOST_CXX} -std=c++17 -O1 -I${PROJECT_SOURCE_DIR}
                          ${profile_gen_sources} -o ${SETUP_PROFILE_GEN}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot build profile-gen with ${SETUP_HOST_CXX}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${profile_gen_sources}
               ${PROJECT_SOURCE_DIR}/base/profile_file.h ${PROJECT_SOURCE_DIR}/base/line_text.h
               ${PROJECT_SOURCE_DIR}/base/records.h ${PROJECT_SOURCE_DIR}/base/code_page.h)
  set(SETUP_PROFILE_GEN_DEPENDS ${SETUP_PROFILE_GEN})
else()
  set(SETUP_PROFILE_GEN $<TARGET_FILE:profile-gen>)
  set(SETUP_PROFILE_GEN_DEPENDS profile-gen)
endif()

# Tests run the generator as the build does.
set_property(GLOBAL PROPERTY SETUP_PROFILE_GEN ${SETUP_PROFILE_GEN})

# setup_profile_values(TARGET PROFILE): an object library with ProfileStartValues() for one
# profile file. The libraries of the setup program leave that function to the program: each
# program links exactly one such target (tests and tools the build's, setup_build_profile).
function(setup_profile_values target profile)
  get_filename_component(stem ${profile} NAME_WE)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/profile_${stem}.cpp)
  add_custom_command(OUTPUT ${generated}
                     COMMAND ${SETUP_PROFILE_GEN} ${profile} ${generated}
                     DEPENDS ${profile} ${SETUP_PROFILE_GEN_DEPENDS}
                     COMMENT "Reading the installation profile ${profile}"
                     VERBATIM)
  add_library(${target} OBJECT ${generated})
  target_link_libraries(${target} PUBLIC setup_base)
endfunction()

# setup_profile_resource(PROFILE FOLDER): FOLDER/profile.ini, the checked copy of one profile
# file that setup.rc compiles into the resource "PROFILE" (RT_RCDATA) when FOLDER is the first
# of its include folders. A profile the setup program could not use stops the build.
function(setup_profile_resource profile folder)
  add_custom_command(OUTPUT ${folder}/profile.ini
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND ${SETUP_PROFILE_GEN} --resource ${profile} ${folder}/profile.ini
                     DEPENDS ${profile} ${SETUP_PROFILE_GEN_DEPENDS}
                     COMMENT "Checking the installation profile ${profile} for the resource"
                     VERBATIM)
endfunction()
