target_link_libraries(${_name} PRIVATE engine_audio)
# The song benchmarks read a real song from the built assets.
target_compile_definitions(${_name} PRIVATE SC_BUILT_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
target_link_libraries(${_name} PRIVATE engine_io)
