target_link_libraries(${_name} PRIVATE sdk engine_core engine_io)
