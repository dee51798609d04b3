# The Windows build: the 32-bit plugin DLL and player EXE from the portable sources, with the
# Win32 platform layer, cross-built with mingw-w64 (cmake/toolchain-mingw-i686.cmake).
# Libraries that are compiled for Windows are looked up in WAVORY_WIN32_PREFIX, where
# scripts/build-windows.sh installs them.

# No runtime DLLs beside ours: the C and C++ runtimes and the threads library are linked in.
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601)

set(WAVORY_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(WAVORY_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(WAVORY_FILES_DIR ${WAVORY_PACKAGE_DIR}/wavory_files)
set(WAVORY_PLAYER_DIR ${WAVORY_FILES_DIR}/player)

find_package(Threads REQUIRED)
if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_SOURCE_DIR}/cmake/win32/wine-run.sh)
endif()

# Header-only libraries come from Debian's packages as they are, copied beside the build so
# the cross compiler sees them without the host's system headers.
set(WAVORY_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(folder utf8cpp nlohmann vlc)
    if(EXISTS /usr/include/${folder})
        file(COPY /usr/include/${folder} DESTINATION ${WAVORY_HOST_HEADERS})
    endif()
endforeach()
include_directories(SYSTEM ${WAVORY_HOST_HEADERS})
find_path(URIPARSER_INCLUDE_DIR uriparser/Uri.h REQUIRED)
find_library(URIPARSER_LIBRARY NAMES uriparser REQUIRED)
add_library(uriparser STATIC IMPORTED)
set_target_properties(uriparser PROPERTIES IMPORTED_LOCATION ${URIPARSER_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${URIPARSER_INCLUDE_DIR} INTERFACE_COMPILE_DEFINITIONS URI_STATIC_BUILD)

find_package(pugixml REQUIRED)
find_package(re2 REQUIRED)
# SFML for the panel, built as static libraries on FreeType.
set(SFML_STATIC_LIBRARIES TRUE)
find_package(SFML 2.5 REQUIRED COMPONENTS graphics window system)
# SFML names the OpenGL library as Windows spells it; the cross toolchain's file is lower case.
set_property(TARGET OpenGL PROPERTY INTERFACE_LINK_LIBRARIES opengl32)

# The platform layer: on Windows the system's own libraries hold the shared state (one user32
# per process), so each module links its own static copy.
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/common/*.cpp)
add_library(wavoryplatform STATIC ${PLATFORM_SOURCES})
target_include_directories(wavoryplatform PUBLIC ${CMAKE_SOURCE_DIR}/platform/include
    ${CMAKE_SOURCE_DIR}/platform/win32/include)
target_link_libraries(wavoryplatform PUBLIC Threads::Threads user32 gdi32 winmm winhttp ws2_32 comdlg32 shell32
    ole32 comctl32 uuid)

# The plugin: the same static core as on Linux, wrapped with the exports.
file(GLOB_RECURSE CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/plugin/*.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX ".*/host/exports\\.cpp$")
# The shipped descriptor names the DLL; its digest is fixed at build time.
file(READ ${CMAKE_SOURCE_DIR}/data/wavory.opl WAVORY_OPL_TEXT)
string(REPLACE "wavory.so" "wavory.dll" WAVORY_OPL_TEXT "${WAVORY_OPL_TEXT}")
set(WAVORY_OPL ${CMAKE_BINARY_DIR}/generated/wavory.opl)
file(WRITE ${WAVORY_OPL} "${WAVORY_OPL_TEXT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/wavory.opl)
file(MD5 ${WAVORY_OPL} WAVORY_OPL_MD5)
configure_file(${CMAKE_SOURCE_DIR}/plugin/host/BuildInfo.h.in ${CMAKE_BINARY_DIR}/generated/BuildInfo.h @ONLY)

add_library(wavorycore STATIC ${CORE_SOURCES})
target_include_directories(wavorycore PUBLIC ${CMAKE_SOURCE_DIR}/plugin ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(wavorycore PUBLIC wavoryplatform Threads::Threads uriparser re2::re2 pugixml::pugixml
    sfml-graphics sfml-window sfml-system)

add_library(wavory SHARED ${CMAKE_SOURCE_DIR}/plugin/host/exports.cpp ${CMAKE_SOURCE_DIR}/cmake/win32/wavory.def)
target_link_libraries(wavory PRIVATE wavorycore)
set_target_properties(wavory PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${WAVORY_PACKAGE_DIR})

include(${CMAKE_SOURCE_DIR}/cmake/win32/player.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/win32/package.cmake)


# The simulator stand-in, loading wavory.dll the way the simulator does.
file(GLOB SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/simhost/*.cpp)
add_executable(wavory-sim ${SIM_SOURCES} ${CMAKE_SOURCE_DIR}/plugin/host/Descriptor.cpp)
target_include_directories(wavory-sim PRIVATE ${CMAKE_SOURCE_DIR}/plugin)
target_link_libraries(wavory-sim PRIVATE wavoryplatform Threads::Threads)
set_target_properties(wavory-sim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WAVORY_BIN_DIR})

if(WAVORY_TESTS)
    enable_testing()
    include(${CMAKE_SOURCE_DIR}/cmake/win32/tests.cmake)
endif()
