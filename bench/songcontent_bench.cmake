# The peer MIDI reader libsmf (Debian libsmf-dev) runs beside ours; only this benchmark links it.
# The generated songs are written with the reader tests' small MIDI builder.
pkg_check_modules(SMF REQUIRED IMPORTED_TARGET smf)
target_link_libraries(${_name} PRIVATE songcontent PkgConfig::SMF)
target_include_directories(${_name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
