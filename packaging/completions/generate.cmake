# Writes the three completion scripts: cmake -DEXE=<quorvane> -DOUT=<folder> -P generate.cmake
# The descriptions are in English whatever the build machine's language.
file(MAKE_DIRECTORY "${OUT}")
foreach(pair "bash;quorvane" "zsh;_quorvane" "fish;quorvane.fish")
  list(GET pair 0 shell)
  list(GET pair 1 name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LANGUAGE= LC_ALL=C.UTF-8 "${EXE}" completion ${shell}
    OUTPUT_FILE "${OUT}/${name}"
    RESULT_VARIABLE status
    TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXE} completion ${shell} failed: ${status}")
  endif()
endforeach()
