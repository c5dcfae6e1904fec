# Stops the build when the command line's script pack is missing:
#   cmake -DPACK=<scripts.pack> -P require_pack.cmake
if(NOT EXISTS "${PACK}")
  message(FATAL_ERROR "${PACK} is missing: the command line's scripts are built with the pages. "
                      "Run scripts/build (or, in ui/: npx vite build && node vite/buildCli.mjs).")
endif()
