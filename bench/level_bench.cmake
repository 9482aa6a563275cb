# The level benchmark plays the real game scene over the built assets.
target_link_libraries(${_name} PRIVATE app_scenes)
target_compile_definitions(${_name} PRIVATE SC_BUILT_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
# The whole-process benchmark runs the game program itself.
target_compile_definitions(${_name} PRIVATE SC_GAME_BINARY="$<TARGET_FILE:splashcanvas>")
add_dependencies(${_name} splashcanvas)
