# The player, compiled against Debian's libVLC 3 headers and linked through an import library
# made here from cmake/win32/libvlc.def. The user puts the 32-bit libvlc.dll, libvlccore.dll
# and the plugins folder of a VLC 3.0 installation beside wavoryplayer.exe.
set(LIBVLC_DEF ${CMAKE_SOURCE_DIR}/cmake/win32/libvlc.def)
set(LIBVLC_IMPORT ${CMAKE_BINARY_DIR}/libvlc/libvlc.dll.a)
add_custom_command(OUTPUT ${LIBVLC_IMPORT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/libvlc
    COMMAND ${CMAKE_DLLTOOL} --input-def ${LIBVLC_DEF} --dllname libvlc.dll --output-lib ${LIBVLC_IMPORT}
    DEPENDS ${LIBVLC_DEF}
    COMMENT "Making the libVLC import library")
add_custom_target(libvlc_import DEPENDS ${LIBVLC_IMPORT})
add_library(libvlc STATIC IMPORTED)
set_target_properties(libvlc PROPERTIES IMPORTED_LOCATION ${LIBVLC_IMPORT})
add_dependencies(libvlc libvlc_import)

file(GLOB PLAYER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/player/*.cpp)
list(FILTER PLAYER_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(playercore STATIC ${PLAYER_SOURCES})
target_include_directories(playercore PUBLIC ${CMAKE_SOURCE_DIR}/player)
# The protocol's numbers (backend/PlayerState.h) are declared once, beside the client.
target_include_directories(playercore PRIVATE ${CMAKE_SOURCE_DIR}/plugin/backend)
target_link_libraries(playercore PUBLIC wavoryplatform libvlc Threads::Threads)

add_executable(wavoryplayer ${CMAKE_SOURCE_DIR}/player/main.cpp)
target_link_libraries(wavoryplayer PRIVATE playercore)
set_target_properties(wavoryplayer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WAVORY_PLAYER_DIR})

# libVLC beside the player: libvlc.dll, libvlccore.dll and the plugins folder with its plugin
# cache, as scripts/build-windows.sh cross-built them into WAVORY_LIBVLC_DIR. They are copied
# with their times, which the plugin cache records for every plugin.
set(WAVORY_LIBVLC_DIR "" CACHE PATH "A Windows libVLC 3.0: libvlc.dll, libvlccore.dll and plugins/")
if(WAVORY_LIBVLC_DIR)
    set(LIBVLC_STAMP ${CMAKE_BINARY_DIR}/libvlc/copied.stamp)
    add_custom_command(OUTPUT ${LIBVLC_STAMP}
        COMMAND rm -rf ${WAVORY_PLAYER_DIR}/plugins
        COMMAND mkdir -p ${WAVORY_PLAYER_DIR}
        COMMAND cp -a ${WAVORY_LIBVLC_DIR}/libvlc.dll ${WAVORY_LIBVLC_DIR}/libvlccore.dll
            ${WAVORY_LIBVLC_DIR}/plugins ${WAVORY_PLAYER_DIR}/
        COMMAND ${CMAKE_COMMAND} -E touch ${LIBVLC_STAMP}
        DEPENDS ${WAVORY_LIBVLC_DIR}/plugins/plugins.dat
        COMMENT "Copying libVLC beside the player")
    add_custom_target(libvlc_package ALL DEPENDS ${LIBVLC_STAMP})
endif()
