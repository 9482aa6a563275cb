target_link_libraries(${_name} PRIVATE publisher engine)
