# setup_language_product(NAME TAG MAIN FILE:SIZE...): a test product in its own language,
# packed by `setup-pack build` from its UTF-8 project file NAME.ini.in (in the calling folder)
# into the build's setup program, as tests/products/atlas is. The product's files are made in
# BINARY_DIR/product (MAIN, the main program, and each FILE of SIZE bytes, named in the
# product's language), a logo and an icon drawn with TAG in BINARY_DIR/art (logo.bmp,
# logo.ico), and the packed setup lies in BINARY_DIR/packed. The project's [Output] may name
# @PRODUCT_UNINSTALLER@: the uninstaller that the product carries. Sets in the caller:
# NAME_packed_dir, NAME_product_dir and NAME_setup_name; the target is NAME-packed.
function(setup_language_product name tag main)
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  set(product ${dir}/product)
  set(art ${dir}/art)
  file(MAKE_DIRECTORY ${product} ${art})
  set(make_data_file ${PROJECT_SOURCE_DIR}/sample/make_data_file.cmake)

  set(files)
  foreach(file_and_size ${ARGN})
    string(REGEX MATCH "^(.*):([0-9]+)$" matched ${file_and_size})
    set(file ${CMAKE_MATCH_1})
    add_custom_command(OUTPUT ${product}/${file}
                       COMMAND ${CMAKE_COMMAND} -DOUT=${product}/${file} -DSIZE=${CMAKE_MATCH_2}
                               "-DTITLE=${name} ${file}" -P ${make_data_file}
                       DEPENDS ${make_data_file}
                       VERBATIM)
    list(APPEND files ${product}/${file})
  endforeach()

  if(CMAKE_CROSSCOMPILING)
    set(artwork ${CMAKE_BINARY_DIR}/host-tools/setup-artwork)
    set(artwork_target)
    set(pack_tool ${CMAKE_BINARY_DIR}/host-pack/tools/pack/setup-pack)
    set(pack_target sample-packed)  # which builds the host's setup-pack
  else()
    set(artwork $<TARGET_FILE:setup-artwork>)
    set(artwork_target setup-artwork)
    set(pack_tool $<TARGET_FILE:setup-pack>)
    set(pack_target setup-pack)
  endif()
  add_custom_command(OUTPUT ${art}/logo.bmp ${art}/logo.ico
                     COMMAND ${artwork} ${art}/logo.bmp ${art}/logo.ico ${tag}
                     DEPENDS ${artwork_target} ${artwork}
                     VERBATIM)

  if(SETUP_TARGET_WINDOWS)
    # The main program: the sample's, built again under the product's main program's name.
    add_executable(${name}_main WIN32 ${PROJECT_SOURCE_DIR}/sample/morvelane.cpp)
    target_compile_definitions(${name}_main PRIVATE "PRODUCT_NAME=\"${tag}\"")
    target_link_options(${name}_main PRIVATE -static -mwindows -s)
    get_filename_component(main_stem ${main} NAME_WE)
    get_filename_component(main_suffix ${main} EXT)
    set_target_properties(${name}_main PROPERTIES OUTPUT_NAME ${main_stem} SUFFIX ${main_suffix}
                          RUNTIME_OUTPUT_DIRECTORY ${product})
    set(main_target ${name}_main)
    set(PRODUCT_STUB $<TARGET_FILE:setup>)
    set(stub_target setup)
    set(setup_name setup.exe)
    set(PRODUCT_UNINSTALLER yes)  # the toolkit's UnInstal.Exe that setup.exe carries
  else()
    add_custom_command(OUTPUT ${product}/${main}
                       COMMAND ${CMAKE_COMMAND} -DOUT=${product}/${main} -DSIZE=60000
                               "-DTITLE=Stand-in for the ${name} main program"
                               -P ${make_data_file}
                       DEPENDS ${make_data_file}
                       VERBATIM)
    list(APPEND files ${product}/${main})
    set(main_target)
    set(PRODUCT_STUB ${CMAKE_BINARY_DIR}/sample/product/SETUP.EXE)
    set(stub_target sample_product)
    set(setup_name SETUP.EXE)
    # The stand-in is a PE image too, which setup-pack stamps as it stamps UnInstal.Exe; the
    # simulator runs the uninstaller's logic under its name.
    set(PRODUCT_UNINSTALLER ${PRODUCT_STUB})
  endif()

  configure_file(${name}.ini.in ${dir}/${name}.ini.configured @ONLY)
  file(GENERATE OUTPUT ${dir}/${name}.ini INPUT ${dir}/${name}.ini.configured)
  set(packed ${dir}/packed)
  add_custom_command(OUTPUT ${packed}/${setup_name}
                     COMMAND ${CMAKE_COMMAND} -E rm -rf ${packed}
                     COMMAND ${pack_tool} build ${dir}/${name}.ini
                     COMMAND ${pack_tool} verify ${packed}/${setup_name}
                     DEPENDS ${pack_target} ${stub_target} ${main_target} ${files}
                             ${art}/logo.bmp ${dir}/${name}.ini
                     COMMENT "Packing the ${name} product from its project file"
                     VERBATIM)
  add_custom_target(${name}-packed ALL DEPENDS ${packed}/${setup_name})
  configure_file(product.env ${product}/product.env COPYONLY)
  set(${name}_packed_dir ${packed} PARENT_SCOPE)
  set(${name}_product_dir ${product} PARENT_SCOPE)
  set(${name}_setup_name ${setup_name} PARENT_SCOPE)
endfunction()
