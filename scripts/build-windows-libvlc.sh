# libVLC for the Windows player, sourced by scripts/build-windows.sh (which defines fetch_source,
# $TRIPLET, $NICE, $OUT and $CACHE). libVLC 3.0 is cross-built from the archive in
# ../shared/third_party (or $WAVORY_VLC_ARCHIVE) with only what the radio needs: file and http access with
# ICY titles, https through GnuTLS, mpg123, FLAC, Ogg/Vorbis, the playlist demuxers, DirectShow
# capture and the WASAPI output. Its libraries come from Debian's source packages.
#
# Both live outside the tree, so a fresh checkout finds them built: the libraries in one static
# prefix, $CACHE/win32-vlc-deps, where each carries a stamp keyed by its recipe and its source
# package; libVLC's DLLs, plugins and plugin cache in $CACHE/win32-libvlc/KEY, keyed by its
# recipe, the archive and the libraries' keys. A change to any of them builds what it touches.

VLC_DEPS=$CACHE/win32-vlc-deps
# The archive lies in the shared folder beside the checkout, beside its folder of worktrees, or
# beside the checkout it was cloned from.
VLC_ARCHIVE=${WAVORY_VLC_ARCHIVE:-}
if [ -z "$VLC_ARCHIVE" ]; then
    origin=$(git -C "$ROOT" remote get-url origin 2>/dev/null || true)
    for VLC_ARCHIVE in {"$ROOT","$ROOT/..","$origin","$origin/.."}/../shared/third_party/vlc-3.0-e30973a45e.tar.xz; do
        [ -f "$VLC_ARCHIVE" ] && break
    done
fi
[ -f "$VLC_ARCHIVE" ] || { echo "libVLC's source archive is not found: set WAVORY_VLC_ARCHIVE" >&2; exit 1; }
VLC_DEPENDENCIES=(libogg libvorbis flac mpg123 gmp nettle gnutls28)
VLC_RECIPE_HELPERS="autotools_dependency vlc_environment"

# Every library is static, position-independent code for the plugins' DLLs; Windows 7 is
# the oldest system named, so libVLC's core does not link against Windows 8 functions.
vlc_environment() {
    export PKG_CONFIG_LIBDIR=$VLC_DEPS/lib/pkgconfig PKG_CONFIG_PATH=
    export CPPFLAGS="-I$VLC_DEPS/include -D_WIN32_WINNT=0x0601 -DFLAC__NO_DLL -DGNUTLS_INTERNAL_BUILD"
    export LDFLAGS="-L$VLC_DEPS/lib" CFLAGS="-O2 -g0" CXXFLAGS="-O2 -g0"
    export CC=$TRIPLET-gcc-posix CXX=$TRIPLET-g++-posix PKG_CONFIG="pkg-config --static"
}

# Runs a build step with its output in $OUT/deps/logs/NAME.log, shown (its end) when it fails.
logged() {
    local log=$OUT/deps/logs/$1.log; shift
    mkdir -p "$(dirname "$log")"
    "$@" >"$log" 2>&1 || { tail -40 "$log" >&2; echo "failed: $* (log: $log)" >&2; return 1; }
}

autotools_dependency() {
    local source=$1; shift
    local name
    name=$(basename "$(dirname "$source")")
    (cd "$source" && vlc_environment &&
        logged "$name-configure" $NICE ./configure --host=$TRIPLET --prefix="$VLC_DEPS" \
            --enable-static --disable-shared --with-pic "$@" &&
        logged "$name-make" $NICE make -j"$(nproc)" && logged "$name-install" make install)
}

recipe_libogg() { autotools_dependency "$1"; }
recipe_libvorbis() { autotools_dependency "$1" --disable-docs --disable-examples --disable-oggtest; }
recipe_flac() {
    autotools_dependency "$1" --disable-ogg --disable-cpplibs --disable-programs --disable-examples \
        --disable-doxygen-docs --disable-xmms-plugin --disable-stack-smash-protection
}
recipe_mpg123() { autotools_dependency "$1" --disable-components --enable-libmpg123 --with-cpu=generic_fpu; }
# Debian's gmp source leaves out the manual, which configure still names.
recipe_gmp() {
    mkdir -p "$1/doc" && printf 'all:\n.DEFAULT:\n\t@:\n' > "$1/doc/Makefile.in"
    autotools_dependency "$1" --disable-cxx
}
recipe_nettle() { autotools_dependency "$1" --disable-documentation --disable-openssl --disable-fat; }
recipe_gnutls28() {
    autotools_dependency "$1" --with-included-libtasn1 --with-included-unistring --without-p11-kit \
        --without-idn --without-zlib --without-brotli --without-zstd --without-tpm --without-tpm2 \
        --disable-doc --disable-tests --disable-tools --disable-cxx --disable-guile --disable-nls \
        --disable-libdane --disable-hardware-acceleration
}

build_vlc_dependencies() {
    build_cached "$VLC_DEPS" "$VLC_RECIPE_HELPERS" "${VLC_DEPENDENCIES[@]}"
    # libtool's archives would carry absolute paths into libVLC's link; pkg-config says all.
    rm -f "$VLC_DEPS"/lib/*.la
}

# libVLC's key: its recipe, the archive, and every library's key.
libvlc_key() {
    { declare -f build_libvlc configure_libvlc make_plugin_cache vlc_environment
      echo "${VLC_PLUGINS[@]}"; basename "$VLC_ARCHIVE"; stat -c %s "$VLC_ARCHIVE"
      for name in "${VLC_DEPENDENCIES[@]}"; do dependency_key "$name" $VLC_RECIPE_HELPERS; done; } | sha256sum | cut -c1-16
}

configure_libvlc() {
    vlc_environment
    # The libraries are static: pkg-config --static names what each links with (GnuTLS's
    # nettle, gmp and Windows libraries).
    $NICE ./configure --host=$TRIPLET --prefix=/ --disable-nls --disable-vlc --disable-lua \
        --disable-qt --disable-skins2 --disable-avcodec --disable-avformat --disable-swscale \
        --disable-postproc --disable-a52 --disable-mad --disable-libgcrypt --disable-live555 \
        --disable-freetype --disable-fribidi --disable-harfbuzz --disable-fontconfig --disable-sout \
        --disable-vlm --disable-update-check --disable-dbus --disable-libva --disable-dxva2 \
        --disable-d3d11va --disable-directx --disable-gles2 --disable-vcd --disable-libxml2 \
        --disable-dvdread --disable-dvdnav --disable-bluray --disable-dca --disable-faad \
        --disable-libass --disable-zvbi --disable-telx --disable-png --disable-jpeg \
        --disable-x264 --disable-x265 --disable-vpx --disable-theora --disable-speex \
        --disable-opus --disable-mod --disable-mpc --disable-shout --disable-taglib \
        --disable-chromaprint --disable-chromecast --disable-microdns --disable-upnp \
        --disable-smb2 --disable-dsm --disable-sftp --disable-nfs --disable-libcddb \
        --disable-srt --disable-aribsub --disable-kate --disable-tiger --disable-schroedinger \
        --disable-twolame --disable-fdkaac --disable-shine --disable-libplacebo \
        --enable-gnutls --enable-mpg123 --enable-flac --enable-ogg \
        --enable-vorbis
}

# The plugins the player needs, built alone (libVLC's whole module tree takes several times
# longer): file, http (with ICY titles) and https access, DirectShow capture and audio CDs; TLS;
# the stream filters that skip tags and buffer; the M3U/PLS, MPEG audio, FLAC, Ogg and WAV
# demuxers with their packetizers and decoders; the audio converters and mixers; the WASAPI
# output (with DirectSound, wave-out and a silent output behind it); the dummy interface.
VLC_PLUGINS=(filesystem http https dshow cdda gnutls skiptags cache_read cache_block playlist es
    flacsys ogg wav packetizer_mpegaudio packetizer_flac packetizer_copy mpg123 flac vorbis araw
    float_mixer integer_mixer audio_format ugly_resampler trivial_channel_mixer
    simple_channel_mixer remap scaletempo mmdevice wasapi directsound waveout adummy dummy)

build_libvlc() {
    local work=$1 stage=$2 jobs plugin targets=()
    jobs=-j"$(nproc)"
    for plugin in "${VLC_PLUGINS[@]}"; do targets+=("lib${plugin}_plugin.la"); done
    rm -rf "$work" && mkdir -p "$work"
    tar -xf "$VLC_ARCHIVE" -C "$work" --strip-components=1
    (cd "$work" && echo "e30973a45e" > src/revision.txt && logged vlc-bootstrap $NICE ./bootstrap &&
        logged vlc-configure configure_libvlc && logged vlc-compat $NICE make $jobs -C compat &&
        logged vlc-core $NICE make $jobs -C src && logged vlc-lib $NICE make $jobs -C lib &&
        logged vlc-plugin-resource make -C modules module.rc.lo &&
        logged vlc-plugins $NICE make $jobs -C modules "${targets[@]}" &&
        logged vlc-cache-gen $NICE make $jobs -C bin vlc-cache-gen.exe)
    mkdir -p "$stage/plugins"
    cp "$(ls "$work"/lib/.libs/libvlc*.dll | head -1)" "$stage/libvlc.dll"
    cp "$(ls "$work"/src/.libs/libvlccore*.dll | head -1)" "$stage/libvlccore.dll"
    cp "$work"/bin/.libs/vlc-cache-gen.exe "$stage/" 2>/dev/null || cp "$work"/bin/vlc-cache-gen.exe "$stage/"
    for plugin in "${VLC_PLUGINS[@]}"; do
        cp "$work/modules/.libs/lib${plugin}_plugin.dll" "$stage/plugins/"
    done
    $TRIPLET-strip "$stage"/*.dll "$stage"/*.exe "$stage"/plugins/*.dll
}

# The plugin cache is made by libVLC itself under Wine, with the plugins folder's Windows path
# (Wine's drive Z: is the root);
# without it every start scans all plugins (seconds instead of a fraction of one).
make_plugin_cache() {
    local stage=$1
    export WINEPREFIX=$OUT/deps/wine-cache-gen WINEDEBUG=-all
    local plugins=$stage/plugins
    WAVORY_WINE_TIMEOUT=300 sh "$ROOT/cmake/win32/wine-run.sh" "$stage/vlc-cache-gen.exe" \
        "Z:${plugins//\//\\}" </dev/null >/dev/null 2>&1
    wineserver -k 2>/dev/null || true
    unset WINEPREFIX
    [ -f "$stage/plugins/plugins.dat" ] || { echo "vlc-cache-gen made no plugins.dat" >&2; return 1; }
}

# Prints the folder with libvlc.dll, libvlccore.dll, plugins/ and plugins/plugins.dat, built
# first when the cache has none for this key. The build holds a lock, so two checkouts building
# at once wait for each other instead of building into one prefix.
libvlc_dir() {
    exec 9>"$CACHE/win32-libvlc.lock"
    flock 9
    local key dir
    build_vlc_dependencies
    key=$(libvlc_key)
    dir=$CACHE/win32-libvlc/$key
    if [ ! -f "$dir/plugins/plugins.dat" ]; then
        echo "Building libVLC for Windows (about ten minutes on two cores)" >&2
        rm -rf "$dir.partial"
        build_libvlc "$OUT/deps/build/vlc" "$dir.partial" >&2
        make_plugin_cache "$dir.partial" >&2
        rm -rf "$dir" && mv "$dir.partial" "$dir"
    fi
    exec 9>&-
    echo "$dir"
}
