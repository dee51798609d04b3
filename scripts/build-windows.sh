#!/usr/bin/env bash
# The Windows build: installs the mingw-w64 cross compiler and 32-bit Wine, builds the
# libraries the Windows build compiles from Debian's own source packages, then the plugin
# DLL, the player EXE, their tests and the package folder, all in build-win32/.
#   scripts/build-windows.sh            build
#   scripts/build-windows.sh --test     build, then run the tests under Wine
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-win32
PREFIX=$OUT/deps/prefix
SOURCES=$OUT/deps/sources
TRIPLET=i686-w64-mingw32
NICE="nice -n 19"

install_tools() {
    local need=()
    command -v $TRIPLET-g++-posix >/dev/null || need+=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix)
    command -v $TRIPLET-dlltool >/dev/null || need+=(binutils-mingw-w64-i686)
    command -v $TRIPLET-objdump >/dev/null || need+=(binutils-mingw-w64-i686)
    dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine wine32:i386)
    command -v cmake >/dev/null || need+=(cmake)
    command -v ninja >/dev/null || need+=(ninja-build)
    dpkg -s libvlc-dev >/dev/null 2>&1 || need+=(libvlc-dev)
    dpkg -s googletest >/dev/null 2>&1 || need+=(googletest)
    command -v dpkg-source >/dev/null || need+=(dpkg-dev)
    [ -f /usr/share/unicode/UnicodeData.txt ] || need+=(unicode-data)
    [ ${#need[@]} -eq 0 ] && return
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
}

# Debian's source lists, so apt-get source can fetch the packages we cross-build.
enable_sources() {
    if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        cat > /etc/apt/sources.list.d/debian-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
        apt-get update
    fi
}

# Fetches a source package into $SOURCES/NAME and prints the unpacked folder. When this
# release's files cannot be had, the next release's source package is tried.
fetch_source() {
    local name=$1 dir=$SOURCES/$1
    local unpacked
    unpacked=$(find "$dir" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -1)
    if [ -n "$unpacked" ]; then echo "$unpacked"; return; fi
    mkdir -p "$dir"
    if (cd "$dir" && apt-get source -q "$name" >&2); then
        find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
        return
    fi
    local lists=$OUT/deps/apt-next
    mkdir -p "$lists/lists/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main" \
        > "$lists/sources.list"
    local apt=(apt-get -o Dir::Etc::sourcelist="$lists/sources.list" -o Dir::Etc::sourceparts=- \
        -o Dir::State::Lists="$lists/lists")
    "${apt[@]}" update >&2
    (cd "$dir" && "${apt[@]}" source --download-only -q "$name" >&2) || true
    local orig
    orig=$(ls "$dir"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -1)
    [ -n "$orig" ] || { echo "no source package for $name can be had" >&2; return 1; }
    mkdir -p "$dir/src" && tar -xf "$orig" -C "$dir/src" --strip-components=1
    local debian
    debian=$(ls "$dir"/*.debian.tar.* 2>/dev/null | head -1)
    if [ -n "$debian" ]; then
        tar -xf "$debian" -C "$dir/src"
        if [ -f "$dir/src/debian/patches/series" ]; then
            (cd "$dir/src" && while read -r patch; do
                [ -z "$patch" ] || [ "${patch#\#}" != "$patch" ] || patch -p1 -s < "debian/patches/$patch"
            done < debian/patches/series)
        fi
    fi
    echo "$dir/src"
}

cmake_dependency() {
    local source=$1; shift
    local build=$OUT/deps/build/$(basename "$(dirname "$source")")
    $NICE cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-i686.cmake" \
        -DWAVORY_WIN32_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
    $NICE cmake --build "$build"
    $NICE cmake --install "$build" >/dev/null
}

build_dependencies() {
    if [ ! -f "$PREFIX/lib/liburiparser.a" ]; then
        cmake_dependency "$(fetch_source uriparser)" -DURIPARSER_BUILD_DOCS=OFF -DURIPARSER_BUILD_TESTS=OFF \
            -DURIPARSER_BUILD_TOOLS=OFF -DURIPARSER_BUILD_CHAR=ON -DURIPARSER_BUILD_WCHAR_T=ON
    fi
    if [ ! -f "$PREFIX/lib/libpugixml.a" ]; then
        cmake_dependency "$(fetch_source pugixml)" -DPUGIXML_BUILD_TESTS=OFF
    fi
    if [ ! -f "$PREFIX/lib/libre2.a" ]; then
        # Debian's source leaves out the generated tables; they are made from unicode-data,
        # as Debian's own build does.
        local re2
        re2=$(fetch_source re2)
        (cd "$re2" && perl re2/make_perl_groups.pl > re2/perl_groups.cc &&
            python3 re2/make_unicode_groups.py > re2/unicode_groups.cc &&
            python3 re2/make_unicode_casefold.py > re2/unicode_casefold.cc)
        cmake_dependency "$re2" -DRE2_BUILD_TESTING=OFF
    fi
    if [ ! -f "$PREFIX/lib/libfreetype.a" ]; then
        cmake_dependency "$(fetch_source freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
            -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    fi
    # SFML's graphics, window and system modules for the panel, on the FreeType above.
    if [ ! -f "$PREFIX/lib/libsfml-graphics-s.a" ]; then
        cmake_dependency "$(fetch_source libsfml)" -DSFML_BUILD_AUDIO=OFF -DSFML_BUILD_NETWORK=OFF \
            -DSFML_USE_SYSTEM_DEPS=ON -DSFML_BUILD_EXAMPLES=OFF -DSFML_BUILD_DOC=OFF \
            -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
    fi
}

install_tools
enable_sources
build_dependencies

$NICE cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-i686.cmake" -DWAVORY_WIN32_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX"
$NICE cmake --build "$OUT"

if [ "${1:-}" = "--test" ]; then
    export WINEPREFIX=${WINEPREFIX:-$OUT/wine} WINEDEBUG=${WINEDEBUG:--all}
    $NICE ctest --test-dir "$OUT" --output-on-failure
fi
