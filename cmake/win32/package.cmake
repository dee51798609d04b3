# The package folder, build-win32/package: what a user copies into the simulator's plugins
# folder. wavory.dll and wavory_files/player/wavoryplayer.exe are built there; the descriptor
# and the files shipped beside the plugin are copied in.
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
add_custom_target(wavory_package ALL DEPENDS ${PACKAGE_OUTPUTS} wavory wavoryplayer)
