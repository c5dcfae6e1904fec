# Shell completions of the command line (bash, zsh, fish), written by the built executable
# from its table of commands, and where the shells look for them once installed.
include(GNUInstallDirs)
set(qv_completions_dir "${CMAKE_BINARY_DIR}/completions")
set(qv_completions "${qv_completions_dir}/quorvane" "${qv_completions_dir}/_quorvane" "${qv_completions_dir}/quorvane.fish")
add_custom_command(OUTPUT ${qv_completions}
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:quorvane> -DOUT=${qv_completions_dir}
          -P ${CMAKE_CURRENT_LIST_DIR}/generate.cmake
  DEPENDS quorvane ${CMAKE_CURRENT_LIST_DIR}/generate.cmake
  COMMENT "Writing the shell completions"
  VERBATIM)
add_custom_target(quorvane_completions ALL DEPENDS ${qv_completions})

install(FILES "${qv_completions_dir}/quorvane" DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
install(FILES "${qv_completions_dir}/_quorvane" DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions")
install(FILES "${qv_completions_dir}/quorvane.fish" DESTINATION "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d")
