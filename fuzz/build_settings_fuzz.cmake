target_sources(${_name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/assetbuilder/settings/build_settings.cpp)
target_include_directories(${_name} PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(${_name} PRIVATE engine_io nlohmann_json::nlohmann_json)
