# cpp-httplib as Debian ships it: a compiled library whose header must be used with the
# same feature macros it was built with (pkg-config supplies them).
if(NOT TARGET QvHttplib::httplib)
  pkg_check_modules(QV_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
  add_library(QvHttplib::httplib ALIAS PkgConfig::QV_HTTPLIB)
endif()
