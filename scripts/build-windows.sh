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
SOURCES=$OUT/deps/sources
CACHE=${WAVORY_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/wavory}
DOWNLOADS=$CACHE/debian-sources
# The built libraries live outside the tree, so a fresh checkout finds them.
PREFIX=$CACHE/win32-prefix
TRIPLET=i686-w64-mingw32
NICE="nice -n ${WAVORY_NICE:-19}"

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
    local package
    # libVLC's bootstrap and its libraries' builds; Wine's sound (PulseAudio) and OpenGL (Mesa).
    for package in autoconf automake libtool autopoint m4 flex bison gettext xvfb xauth pulseaudio \
        pulseaudio-utils sox libpulse0:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 libgl1:i386; do
        dpkg -s "$package" >/dev/null 2>&1 || need+=("$package")
    done
    [ ${#need[@]} -eq 0 ] && return
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
}

# Source entries for the machine's own package sources, so apt-get source can fetch the
# packages we cross-build: every enabled binary entry is copied with the source type.
enable_sources() {
    grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ && return
    local list=/etc/apt/sources.list.d/wavory-deb-src
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
        /^[ \t]*$/ { if (binary && !disabled) print stanza "\n"; stanza = ""; binary = disabled = 0; next }
        /^#/ { next }
        /^Types:/ { binary = ($0 ~ /[ \t]deb([ \t]|$)/); $0 = "Types: deb-src" }
        /^Enabled:[ \t]*no/ { disabled = 1 }
        { stanza = stanza $0 "\n" }
        END { if (binary && !disabled) print stanza }' > "$list.sources"
    [ -s "$list.sources" ] || rm -f "$list.sources"
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed -n 's/^[ \t]*deb[ \t]/deb-src /p' > "$list.list"
    [ -s "$list.list" ] || rm -f "$list.list"
    apt-get update
}

# The configured address of Debian's main archive (the entry that carries this release), for
# the next release's source packages.
debian_archive() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v release="$codename" '
        /^[ \t]*$/ { if (uri && suites ~ ("(^| )" release "( |$)")) { print uri; exit } uri = suites = ""; next }
        /^URIs:/ { uri = $2 } /^Suites:/ { $1 = ""; suites = $0 }
        END { if (uri && suites ~ ("(^| )" release "( |$)")) print uri }' | head -1
    sed -n "s/^[ \t]*deb[ \t]\+\(\[[^]]*\][ \t]\+\)\?\([^ \t]*\)[ \t]\+$codename[ \t].*/\2/p" \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -1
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

# Builds of several checkouts share the downloads, so one fetches a package at a time.
download_source() {
    mkdir -p "$DOWNLOADS"
    (flock 8 && fetch_download "$1") 8>"$DOWNLOADS/.lock"
}

fetch_download() {
    local name=$1 dir=$DOWNLOADS/$1
    [ -f "$dir/.complete" ] && return
    # An upstream signature the archive does not serve (.asc) is not needed to unpack. A failed
    # fetch is tried once more before the next release is asked.
    local attempt
    for attempt in 1 2; do
        rm -rf "$dir" && mkdir -p "$dir"
        (cd "$dir" && apt-get source --download-only -q "$name" >&2) || true
        if ls "$dir"/*.dsc >/dev/null 2>&1 && ls "$dir"/*.orig.tar.* 2>/dev/null | grep -qv '\.asc$'; then
            echo release > "$dir/.complete"
            return
        fi
    done
    rm -rf "$dir" && mkdir -p "$dir"
    local lists=$DOWNLOADS/apt-next
    mkdir -p "$lists/lists/partial"
    local archive
    archive=$(debian_archive | head -1)
    [ -n "$archive" ] || { echo "no configured Debian archive for the next release's $name" >&2; return 1; }
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive trixie main" \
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

# The recipes of the libraries the plugin and the stand-in link, each given its unpacked source.
recipe_uriparser() {
    cmake_dependency "$1" -DURIPARSER_BUILD_DOCS=OFF -DURIPARSER_BUILD_TESTS=OFF \
        -DURIPARSER_BUILD_TOOLS=OFF -DURIPARSER_BUILD_CHAR=ON -DURIPARSER_BUILD_WCHAR_T=ON
}
recipe_pugixml() { cmake_dependency "$1" -DPUGIXML_BUILD_TESTS=OFF; }
# Debian's source leaves out the generated tables; they are made from unicode-data, as Debian's
# own build does.
recipe_re2() {
    (cd "$1" && perl re2/make_perl_groups.pl > re2/perl_groups.cc &&
        python3 re2/make_unicode_groups.py > re2/unicode_groups.cc &&
        python3 re2/make_unicode_casefold.py > re2/unicode_casefold.cc)
    cmake_dependency "$1" -DRE2_BUILD_TESTING=OFF
}
recipe_freetype() {
    cmake_dependency "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
# SFML's graphics, window and system modules for the panel, on the FreeType above.
recipe_libsfml() {
    cmake_dependency "$1" -DSFML_BUILD_AUDIO=OFF -DSFML_BUILD_NETWORK=OFF \
        -DSFML_USE_SYSTEM_DEPS=ON -DSFML_BUILD_EXAMPLES=OFF -DSFML_BUILD_DOC=OFF \
        -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
}

# The key of a built library: its recipe and the helpers it calls, the source package's name
# and version, the compiler.
dependency_key() {
    local name=$1; shift
    { declare -f "recipe_$name" "$@"
      ls "$DOWNLOADS/$name"
      $TRIPLET-gcc-posix --version | head -1; } | sha256sum | cut -c1-16
}

# build_cached PREFIX "HELPERS" NAME...: builds each library into PREFIX, outside the tree,
# unless PREFIX holds a stamp of its current key (HELPERS: the functions its recipe calls). A
# lock keeps two checkouts from building into one prefix.
build_cached() {
    local prefix=$1 helpers=$2 name key source; shift 2
    mkdir -p "$prefix/stamps"
    exec 7>"$prefix.lock"
    flock 7
    for name in "$@"; do
        download_source "$name"
        key=$(dependency_key "$name" $helpers)
        [ -f "$prefix/stamps/$name.$key" ] && continue
        echo "Building $name for Windows" >&2
        source=$(fetch_source "$name")
        "recipe_$name" "$source"
        rm -f "$prefix/stamps/$name".* && touch "$prefix/stamps/$name.$key"
    done
    exec 7>&-
}

build_dependencies() { build_cached "$PREFIX" cmake_dependency uriparser pugixml re2 freetype libsfml; }

install_tools
enable_sources
# The compiler cache serves the dependencies and the build alike, also for a checkout elsewhere:
# paths below the checkout are hashed relative to it.
CCACHE=$(command -v ccache || true)
export CCACHE_BASEDIR=$ROOT
build_dependencies
source "$ROOT/scripts/build-windows-libvlc.sh"
LIBVLC=$(libvlc_dir)

$NICE cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-i686.cmake" -DWAVORY_WIN32_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DWAVORY_LIBVLC_DIR="$LIBVLC"
$NICE cmake --build "$OUT"

if [ "${1:-}" = "--test" ]; then
    export WINEPREFIX=${WINEPREFIX:-$OUT/wine} WINEDEBUG=${WINEDEBUG:--all}
    # Wine's PulseAudio driver plays into the private null sink that the tests record.
    $NICE scripts/with-audio.sh ctest --test-dir "$OUT" --output-on-failure
fi
