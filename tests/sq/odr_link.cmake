# One program of the script VM, the imaging code, the scenario compiler and the display,
# compiled and linked with link-time optimisation so that GCC sees the types of all of them
# at once: two different definitions of one name in two subsystems (a global `Frame` in
# each, say) fail the normal build instead of mixing silently in the game executable.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(odr_checked ruvima_sq ruvima_image ruvima_scenario ruvima_display)
  set(odr_sources)
  set(odr_links)
  foreach(lib IN LISTS odr_checked)
    get_target_property(lib_dir ${lib} SOURCE_DIR)
    get_target_property(lib_sources ${lib} SOURCES)
    foreach(source IN LISTS lib_sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${lib_dir})
      # options given to single files (an instruction set, no fast-math) go along
      get_source_file_property(options ${source} DIRECTORY ${lib_dir} COMPILE_OPTIONS)
      if(options)
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${options}")
      endif()
      list(APPEND odr_sources ${source})
    endforeach()
    get_target_property(lib_links ${lib} LINK_LIBRARIES)
    if(lib_links)
      list(APPEND odr_links ${lib_links})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES odr_links)
  list(REMOVE_ITEM odr_links ${odr_checked})
  add_executable(sq_odr_link_check ${CMAKE_CURRENT_LIST_DIR}/support/odr_link_main.cpp
                                   ${odr_sources})
  foreach(lib IN LISTS odr_checked)
    target_include_directories(sq_odr_link_check PRIVATE
      $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
    target_compile_definitions(sq_odr_link_check PRIVATE
      $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
  endforeach()
  # no optimisation: the check needs the types, not fast code
  target_compile_options(sq_odr_link_check PRIVATE -O0 -flto -ffp-contract=off)
  target_link_options(sq_odr_link_check PRIVATE -O0 -flto -Werror=odr -Werror=lto-type-mismatch)
  target_link_libraries(sq_odr_link_check PRIVATE ${odr_links} ruvima_base ruvima_platform ruvima_cp932)
endif()
