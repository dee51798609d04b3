#!/usr/bin/env bash
# The Windows build: installs the mingw-w64 cross compiler and 32-bit Wine, builds the
# libraries the Windows build compiles from Debian's own source packages, then the plugin
# DLL, the player EXE, their tests and the package folder, all in build-win32/.
#   scripts/build-windows.sh            build
#   scripts/build-windows.sh --test     build, then run the tests under Wine
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-win32
PREFIX=$OUT/deps/prefix
SOURCES=$OUT/deps/sources
DOWNLOADS=${WAVORY_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/wavory}/debian-sources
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

# Fetches a source package and prints its unpacked folder, $SOURCES/NAME/src. Downloads are
# kept in $DOWNLOADS/NAME, outside the tree, so a fresh checkout unpacks them again without the
# network; a missing or partial download is fetched again. When this release's files cannot be
# had, the next release's source package is used.
fetch_source() {
    local name=$1 unpacked=$SOURCES/$1/src
    if [ ! -d "$unpacked" ]; then
        download_source "$name" || return 1
        unpack_source "$name" "$unpacked" || return 1
    fi
    echo "$unpacked"
}

download_source() {
    local name=$1 dir=$DOWNLOADS/$1
    [ -f "$dir/.complete" ] && return
    rm -rf "$dir" && mkdir -p "$dir"
    if (cd "$dir" && apt-get source --download-only -q "$name" >&2); then
        echo release > "$dir/.complete"
        return
    fi
    rm -rf "$dir" && mkdir -p "$dir"
    local lists=$DOWNLOADS/apt-next
    mkdir -p "$lists/lists/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main" \
        > "$lists/sources.list"
    local apt=(apt-get -o Dir::Etc::sourcelist="$lists/sources.list" -o Dir::Etc::sourceparts=- \
        -o Dir::State::Lists="$lists/lists")
    "${apt[@]}" update >&2
    (cd "$dir" && "${apt[@]}" source --download-only -q "$name" >&2) || true
    ls "$dir"/*.orig.tar.* >/dev/null 2>&1 || { echo "no source package for $name can be had" >&2; return 1; }
    echo next > "$dir/.complete"
}

# This release's packages are unpacked by dpkg-source; the next release's are unpacked by hand
# (their source format may be newer than this dpkg-source), with Debian's patches applied.
unpack_source() {
    local name=$1 into=$2 from=$DOWNLOADS/$1
    rm -rf "$into" && mkdir -p "$(dirname "$into")"
    if [ "$(cat "$from/.complete")" = release ]; then
        dpkg-source --no-check -x "$(ls "$from"/*.dsc | head -1)" "$into" >&2
        return
    fi
    local orig debian
    orig=$(ls "$from"/*.orig.tar.* | grep -v '\.asc$' | head -1)
    mkdir -p "$into" && tar -xf "$orig" -C "$into" --strip-components=1
    debian=$(ls "$from"/*.debian.tar.* 2>/dev/null | head -1)
    [ -n "$debian" ] || return 0
    tar -xf "$debian" -C "$into"
    [ -f "$into/debian/patches/series" ] || return 0
    (cd "$into" && while read -r patch; do
        [ -z "$patch" ] || [ "${patch#\#}" != "$patch" ] || patch -p1 -s < "debian/patches/$patch"
    done < debian/patches/series)
}

cmake_dependency() {
    local source=$1; shift
    local build=$OUT/deps/build/$(basename "$(dirname "$source")")
    $NICE cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-i686.cmake" \
        -DWAVORY_WIN32_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
        ${CCACHE:+-DCMAKE_C_COMPILER_LAUNCHER=$CCACHE -DCMAKE_CXX_COMPILER_LAUNCHER=$CCACHE} "$@" >/dev/null
    $NICE cmake --build "$build"
    $NICE cmake --install "$build" >/dev/null
}

build_dependencies() {
    local source
    if [ ! -f "$PREFIX/lib/liburiparser.a" ]; then
        source=$(fetch_source uriparser)
        cmake_dependency "$source" -DURIPARSER_BUILD_DOCS=OFF -DURIPARSER_BUILD_TESTS=OFF \
            -DURIPARSER_BUILD_TOOLS=OFF -DURIPARSER_BUILD_CHAR=ON -DURIPARSER_BUILD_WCHAR_T=ON
    fi
    if [ ! -f "$PREFIX/lib/libpugixml.a" ]; then
        source=$(fetch_source pugixml)
        cmake_dependency "$source" -DPUGIXML_BUILD_TESTS=OFF
    fi
    if [ ! -f "$PREFIX/lib/libre2.a" ]; then
        # Debian's source leaves out the generated tables; they are made from unicode-data,
        # as Debian's own build does.
        source=$(fetch_source re2)
        (cd "$source" && perl re2/make_perl_groups.pl > re2/perl_groups.cc &&
            python3 re2/make_unicode_groups.py > re2/unicode_groups.cc &&
            python3 re2/make_unicode_casefold.py > re2/unicode_casefold.cc)
        cmake_dependency "$source" -DRE2_BUILD_TESTING=OFF
    fi
    if [ ! -f "$PREFIX/lib/libfreetype.a" ]; then
        source=$(fetch_source freetype)
        cmake_dependency "$source" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
            -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    fi
    # SFML's graphics, window and system modules for the panel, on the FreeType above.
    if [ ! -f "$PREFIX/lib/libsfml-graphics-s.a" ]; then
        source=$(fetch_source libsfml)
        cmake_dependency "$source" -DSFML_BUILD_AUDIO=OFF -DSFML_BUILD_NETWORK=OFF \
            -DSFML_USE_SYSTEM_DEPS=ON -DSFML_BUILD_EXAMPLES=OFF -DSFML_BUILD_DOC=OFF \
            -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
    fi
}

install_tools
enable_sources
# The compiler cache serves the dependencies and the build alike, also for a checkout elsewhere:
# paths below the checkout are hashed relative to it.
CCACHE=$(command -v ccache || true)
export CCACHE_BASEDIR=$ROOT
build_dependencies

$NICE cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-i686.cmake" -DWAVORY_WIN32_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX"
$NICE cmake --build "$OUT"

if [ "${1:-}" = "--test" ]; then
    export WINEPREFIX=${WINEPREFIX:-$OUT/wine} WINEDEBUG=${WINEDEBUG:--all}
    $NICE ctest --test-dir "$OUT" --output-on-failure
fi
