# Tests cross-built for Windows and run under Wine: the portable core's unit tests and the
# tests of the Win32 platform layer. GoogleTest is built from Debian's googletest sources.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Every test runs in the build's own Wine prefix, set up afresh by the first test; the last one
# ends its wine server. A Windows program runs for at most WAVORY_WINE_TIMEOUT seconds
# (cmake/win32/wine-run.sh ends it and the wine server after that), well inside each test's
# TIMEOUT, so no hung program holds up the run.
set(WAVORY_WINE_ENV "WINEPREFIX=${CMAKE_BINARY_DIR}/wine" "WINEDEBUG=-all" "WAVORY_CODEPAGE=WINDOWS-1252"
    "WAVORY_BUILD_DIR=${CMAKE_BINARY_DIR}" "WAVORY_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "WAVORY_WINE_TIMEOUT=240")
add_test(NAME wine.prefix COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/win32/wine-prefix.sh)
set_tests_properties(wine.prefix PROPERTIES ENVIRONMENT "${WAVORY_WINE_ENV}" FIXTURES_SETUP wine TIMEOUT 600)
add_test(NAME wine.end COMMAND sh -c "wineserver -k 2>/dev/null; true")
set_tests_properties(wine.end PROPERTIES ENVIRONMENT "${WAVORY_WINE_ENV}" FIXTURES_CLEANUP wine TIMEOUT 60)

function(wavory_win32_test name)
    set(target test_${name})
    add_executable(${target} ${ARGN})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_compile_definitions(${target} PRIVATE
        WAVORY_BUILD_DIR="${CMAKE_BINARY_DIR}" WAVORY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WAVORY_BIN_DIR})
    add_test(NAME win32.${name} COMMAND ${target})
    set_tests_properties(win32.${name} PROPERTIES ENVIRONMENT "${WAVORY_WINE_ENV}" FIXTURES_REQUIRED wine
        TIMEOUT 300)
endfunction()

# The portable core's tests that need no player or sound device (the internet radio's tests
# are left out whole: their loopback servers use POSIX sockets). Left out, with reason:
# the radio's tests that start the test player (a shell script), the station directory
# downloads (their fake services are a Python program), a fixture that
# cannot remove the read-only file it made, an expectation spelled with '/' between folders,
# file names of bytes that are not UTF-8 (Wine's file system cannot hold them), and the
# cases that build a character outside the basic plane as one wchar_t (32 bits on Linux).
set(WAVORY_WIN32_SKIPPED
    "RadioTest.*"
    "SettingsTest.ReadOnlyFileIsNotWritten"
    "SettingsTest.FileNamesLiveInThePluginFolder"
    "TextHelpers.Utf8ConversionsCarryEveryCodePointAndNeverThrow"
    "SimulatorDirectory.LogWritesEveryCharacterAsValidUtf8"
    "SimulatorDirectory.MainDirectoryWithAnyBytesFindsItsDescriptor"
    "DirectoryText.NamesAndAddressesForTheListFile"
    "DirectoryDownload.*")
list(JOIN WAVORY_WIN32_SKIPPED ":" WAVORY_WIN32_FILTER)
foreach(folder host radio config)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(sources)
        wavory_win32_test(${folder} ${sources})
        target_link_libraries(test_${folder} PRIVATE wavorycore gtest gmock gtest_main)
        set_tests_properties(win32.${folder} PROPERTIES
            ENVIRONMENT "${WAVORY_WINE_ENV};GTEST_FILTER=-${WAVORY_WIN32_FILTER}")
    endif()
endforeach()

# Of the internet radio's tests, those that need no loopback server or fake service.
wavory_win32_test(netradio ${CMAKE_SOURCE_DIR}/tests/netradio/test_md5.cpp)
target_link_libraries(test_netradio PRIVATE wavorycore gtest gmock gtest_main)

# The platform headers' contract suites that both platforms run (tests/platform), against the
# Win32 layer. The rest of tests/platform holds the Linux layer's own suites (its window
# registry, GTK dialogs, POSIX descriptors and signals). Left out, with reason: the hostile
# servers, as Wine's WinHTTP goes on receiving an answer whose headers trickle in after its
# request handle is closed at the time-out.
set(WAVORY_PLATFORM_CONTRACTS clipboard codepage http)
list(TRANSFORM WAVORY_PLATFORM_CONTRACTS PREPEND ${CMAKE_SOURCE_DIR}/tests/platform/test_)
list(TRANSFORM WAVORY_PLATFORM_CONTRACTS APPEND .cpp)
wavory_win32_test(platform ${WAVORY_PLATFORM_CONTRACTS})
target_link_libraries(test_platform PRIVATE wavoryplatform gtest gmock gtest_main ws2_32)
set_tests_properties(win32.platform PROPERTIES
    ENVIRONMENT "${WAVORY_WINE_ENV};GTEST_FILTER=-Http.HostileServersAreBounded")

# The Win32 platform layer, and the plugin DLL as the simulator sees it.
file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*.cpp)
wavory_win32_test(platform_win32 ${WIN32_TEST_SOURCES})
target_link_libraries(test_platform_win32 PRIVATE wavoryplatform gtest gmock gtest_main ws2_32)
add_dependencies(test_platform_win32 wavory test_child test_reaper)
target_compile_definitions(test_platform_win32 PRIVATE
    WAVORY_DLL="$<TARGET_FILE:wavory>" WAVORY_TEST_CHILD="$<TARGET_FILE:test_child>"
    WAVORY_TEST_REAPER_DLL="$<TARGET_FILE:test_reaper>")

# A library that leaves a child to the background reaper, unloaded by the test meanwhile.
add_library(test_reaper SHARED ${CMAKE_SOURCE_DIR}/tests/win32/reaper/reaper.cpp)
target_link_libraries(test_reaper PRIVATE wavoryplatform)
set_target_properties(test_reaper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WAVORY_BIN_DIR} PREFIX "")

# The child program that the process and mutex tests start.
add_executable(test_child ${CMAKE_SOURCE_DIR}/tests/win32/child/child.cpp)
target_link_libraries(test_child PRIVATE wavoryplatform)
set_target_properties(test_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WAVORY_BIN_DIR})

# The radio's test player as a Windows program, and the stand-in's radio-core scenarios.
add_executable(test_player ${CMAKE_SOURCE_DIR}/tests/win32/player/test_player.cpp)
target_link_libraries(test_player PRIVATE wavoryplatform)
set_target_properties(test_player PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WAVORY_BIN_DIR})
add_test(NAME win32.radio_core COMMAND bash ${CMAKE_SOURCE_DIR}/tests/win32/radio_core.sh)
set_tests_properties(win32.radio_core PROPERTIES ENVIRONMENT "${WAVORY_WINE_ENV}" FIXTURES_REQUIRED wine
    TIMEOUT 600)

# The settings page as the system's own controls, worked through user32 messages.
wavory_win32_test(settings_dialog ${CMAKE_SOURCE_DIR}/tests/win32/dialog/test_native_settings_dialog.cpp
    ${CMAKE_SOURCE_DIR}/tests/win32/dialog/NativeControls.cpp)
target_include_directories(test_settings_dialog PRIVATE ${CMAKE_SOURCE_DIR}/tests/config)
target_link_libraries(test_settings_dialog PRIVATE wavorycore gtest gtest_main)
set_tests_properties(win32.settings_dialog PROPERTIES TIMEOUT 120)

# The player's own tests drive the Windows player under Wine: the Linux build's test program
# (tests/player, which records the null sink of scripts/with-audio.sh) starts it through a
# wrapper. Left out: the cases that hold the plugin's mutex from a Linux process, which a
# Windows player cannot see; the hang of libVLC made by freezing the sound server (Wine's audio
# driver does not stall libVLC's call the way PulseAudio's output does); and what the reduced
# libVLC of the package answers otherwise: a text file fails to parse (no demuxer claims it),
# an Ogg file's length before playing, a playlist behind a stream address.
set(WAVORY_LINUX_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build, for its player tests")
set(WAVORY_WINE_PLAYER ${WAVORY_BIN_DIR}/wavoryplayer-wine.sh)
file(WRITE ${WAVORY_WINE_PLAYER}
    "#!/bin/sh\nexec sh ${CMAKE_SOURCE_DIR}/cmake/win32/wine-run.sh ${WAVORY_PLAYER_DIR}/wavoryplayer.exe \"$@\"\n")
file(CHMOD ${WAVORY_WINE_PLAYER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(WAVORY_WIN32_PLAYER_SKIPPED
    "LifecycleTest.InputEndKeepsAFollowingPlayerUntilTheMutexIsGone"
    "LifecycleTest.PlayerEndsWithinASecondWhenTheHolderIsKilled"
    "LifecycleTest.OnlyTheFirstFollowMutexCounts"
    "WatchdogTest.*"
    "PlaybackTest.TextFileHasNoAudioAndEndsAtOnce"
    "PlaybackTest.ParseReportsLengthTracksAndTags"
    "StreamTest.PlaylistBehindAStreamAddressIsReplacedByItsFirstEntry")
list(JOIN WAVORY_WIN32_PLAYER_SKIPPED ":" WAVORY_WIN32_PLAYER_FILTER)
add_test(NAME win32.player COMMAND sh -c "test -x \"$0\" || { echo \"$0 is missing: build the Linux tests first (scripts/build.sh)\"; exit 1; }; exec \"$0\"" ${WAVORY_LINUX_BUILD_DIR}/tests/test_player)
set_tests_properties(win32.player PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900 ENVIRONMENT
    "${WAVORY_WINE_ENV};WAVORY_TEST_PLAYER=${WAVORY_WINE_PLAYER};WAVORY_TEST_PLAYER_DRIVE=Z:;GTEST_FILTER=-${WAVORY_WIN32_PLAYER_FILTER}")

# The scenarios' helper that waits for a text on the clipboard.
add_executable(clipboard_read ${CMAKE_SOURCE_DIR}/tests/netradio/tools/clipboard_read.cpp)
target_link_libraries(clipboard_read PRIVATE wavoryplatform)
set_target_properties(clipboard_read PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# Whole-system scenarios with the real player, libVLC and sound: the Linux scripts and their
# scenario files, run with the Windows stand-in and package (WAVORY_E2E_WINE in tests/e2e/lib.sh).
# The CD changer runs by default. Not yet: the internet radio (netradio), whose clipboard check
# reads the X clipboard with a Linux helper, which Wine's clipboard under the null display
# driver never reaches; the settings page's scenarios (settings_dialog), not yet tried under Wine.
set(WAVORY_WIN32_SCENARIOS "cdc" CACHE STRING "Whole-system scenarios with sound to run under Wine")
foreach(name ${WAVORY_WIN32_SCENARIOS})
    add_test(NAME win32.e2e.${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/${name}.sh)
    set_tests_properties(win32.e2e.${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600
        ENVIRONMENT "${WAVORY_WINE_ENV};WAVORY_E2E_WINE=1")
endforeach()

# The panel drawn with OpenGL under Wine's X11 driver in Xvfb, in a prefix of its own.
add_test(NAME win32.panel COMMAND bash ${CMAKE_SOURCE_DIR}/tests/win32/panel.sh)
set_tests_properties(win32.panel PROPERTIES TIMEOUT 300 ENVIRONMENT
    "${WAVORY_WINE_ENV};WAVORY_PANEL_SHOT_CHECK=${WAVORY_LINUX_BUILD_DIR}/tests/panel_shot_check")
