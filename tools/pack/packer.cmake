# setup-pack's commands pack, list, verify and extract: the work in the library setup_packer
# (host file I/O, the trailer format and the codec; the tests link it too), the command
# table entries in setup-pack itself.
add_library(setup_packer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/container_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packed_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pe_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pending_outputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unpack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/volume_decoding.cpp)
target_link_libraries(setup_packer PUBLIC setup_pack_cli setup_trailer setup_profile_file setup_lzh)

target_sources(setup-pack PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pack_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/verify_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/extract_command.cpp)
target_link_libraries(setup-pack PRIVATE setup_packer)
