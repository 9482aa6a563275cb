target_link_libraries(${_name} PRIVATE engine_io SQLite::SQLite3)
