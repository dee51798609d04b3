# The package folder, build-win32/package: what a user copies into the simulator's plugins
# folder. wavory.dll and wavory_files/player/wavoryplayer.exe are built there; the descriptor
# and the files shipped beside the plugin are copied in, and the panel's pictures are drawn by
# the same generator as on Linux, cross-built and run under Wine in the build's prefix.
file(GLOB_RECURSE SHIPPED_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data/sim/plugins/wavory_files
    ${CMAKE_SOURCE_DIR}/data/sim/plugins/wavory_files/*)
list(FILTER SHIPPED_FILES EXCLUDE REGEX "(^|/)\\.keep$")
set(PACKAGE_OUTPUTS ${WAVORY_PACKAGE_DIR}/wavory.opl)
add_custom_command(OUTPUT ${WAVORY_PACKAGE_DIR}/wavory.opl
    COMMAND ${CMAKE_COMMAND} -E copy ${WAVORY_OPL} ${WAVORY_PACKAGE_DIR}/wavory.opl
    DEPENDS ${WAVORY_OPL})
foreach(file ${SHIPPED_FILES})
    add_custom_command(OUTPUT ${WAVORY_FILES_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/sim/plugins/wavory_files/${file}
            ${WAVORY_FILES_DIR}/${file}
        DEPENDS ${CMAKE_SOURCE_DIR}/data/sim/plugins/wavory_files/${file})
    list(APPEND PACKAGE_OUTPUTS ${WAVORY_FILES_DIR}/${file})
endforeach()

add_executable(make_panel_pictures ${CMAKE_SOURCE_DIR}/tools/make_panel_pictures.cpp
    ${CMAKE_SOURCE_DIR}/plugin/panel/PanelCharacterMap.cpp)
target_include_directories(make_panel_pictures PRIVATE ${CMAKE_SOURCE_DIR}/plugin ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(make_panel_pictures PRIVATE sfml-graphics)
set_target_properties(make_panel_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WAVORY_BIN_DIR})
set(WAVORY_WINE_PREFIX_STAMP ${CMAKE_BINARY_DIR}/wine/wavory-prefix.stamp)
add_custom_command(OUTPUT ${WAVORY_WINE_PREFIX_STAMP}
    COMMAND env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all sh ${CMAKE_SOURCE_DIR}/cmake/win32/wine-prefix.sh
    COMMAND ${CMAKE_COMMAND} -E touch ${WAVORY_WINE_PREFIX_STAMP}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/win32/wine-prefix.sh
    COMMENT "Making the Wine prefix")
set(PANEL_PICTURES ${WAVORY_FILES_DIR}/TELVARadioPanel.png ${WAVORY_FILES_DIR}/TELVA-2_5x7_alpha.png)
add_custom_command(OUTPUT ${PANEL_PICTURES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WAVORY_FILES_DIR}
    COMMAND env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
        sh ${CMAKE_SOURCE_DIR}/cmake/win32/wine-run.sh $<TARGET_FILE:make_panel_pictures> Z:${WAVORY_FILES_DIR}
    DEPENDS make_panel_pictures ${WAVORY_WINE_PREFIX_STAMP}
    COMMENT "Drawing the panel picture and the font sheet")
list(APPEND PACKAGE_OUTPUTS ${PANEL_PICTURES})

add_custom_target(wavory_package ALL DEPENDS ${PACKAGE_OUTPUTS} wavory wavoryplayer)
