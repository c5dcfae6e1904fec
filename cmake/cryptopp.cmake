# Crypto++, linked from its static archive where the system has one: the program then
# carries only the ciphers and hashes it uses, and start-up neither relocates nor binds the
# whole shared library (which costs about 3 MB of resident memory in an idle window). The
# shared library otherwise.
if(NOT TARGET QvCryptopp::cryptopp)
  pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET GLOBAL libcrypto++)
  find_library(QV_CRYPTOPP_ARCHIVE NAMES libcrypto++.a libcryptopp.a HINTS ${CRYPTOPP_LIBRARY_DIRS})
  if(QV_CRYPTOPP_ARCHIVE)
    add_library(QvCryptopp::cryptopp STATIC IMPORTED GLOBAL)
    set_target_properties(QvCryptopp::cryptopp PROPERTIES
      IMPORTED_LOCATION "${QV_CRYPTOPP_ARCHIVE}"
      INTERFACE_INCLUDE_DIRECTORIES "${CRYPTOPP_INCLUDE_DIRS}"
      INTERFACE_LINK_LIBRARIES Threads::Threads)
  else()
    add_library(QvCryptopp::cryptopp ALIAS PkgConfig::CRYPTOPP)
  endif()
endif()
