target_link_libraries(${_name} PRIVATE engine_render)
