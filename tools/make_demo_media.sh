#!/usr/bin/env bash
# Makes the demo discs of a simulator directory: tagged test tones in three virtual discs and a
# settings file that points at them with absolute paths, with the AUX mode on and capturing
# the demo's AUX source (see scripts/run-demo.sh). TEST_SETTINGS, when given, receives the
# same settings without AUX, as the tests start from them.
#
#   make_demo_media.sh SIM_DIR [TEST_SETTINGS]
#
# Disc 1: a folder of three FLAC tracks (440, 660 and 880 Hz).
# Disc 2: a folder of MP3 tracks with a subfolder, read with subfolders (330, 550, 770 Hz).
# Disc 3: an M3U playlist of two tracks (1000, 1200 Hz) and one entry whose file is missing.
# (libVLC cannot seek in the Ogg files sox writes, hence FLAC.)
# Every track is a sine tone of TRACK_SECONDS (30 by default), so a recording tells the track.
set -euo pipefail
sim="$(cd "${1:?usage: make_demo_media.sh SIM_DIR}" && pwd)"
seconds="${TRACK_SECONDS:-30}"
media="$sim/demo_media"
settings="$sim/plugins/wavory_files/wavory.ini"
rm -rf "$media"
mkdir -p "$media/disc1" "$media/disc2/bonus" "$media/disc3" "$(dirname "$settings")"

# tone FILE HZ TRACKNO TITLE ARTIST ALBUM GENRE
tone() {
    sox -n -r 44100 -c 2 \
        --comment "TITLE=$4" --add-comment "ARTIST=$5" --add-comment "ALBUM=$6" \
        --add-comment "GENRE=$7" --add-comment "TRACKNUMBER=$3" --add-comment "DATE=2024" \
        "$1" synth "$seconds" sine "$2" vol 0.5
}

tone "$media/disc1/01 Morning Drive.flac" 440 1 "Morning Drive" "The Wavory Band" "First Shift" "Test Tones"
tone "$media/disc1/02 Depot Lights.flac" 660 2 "Depot Lights" "The Wavory Band" "First Shift" "Test Tones"
tone "$media/disc1/03 Last Stop.flac" 880 3 "Last Stop" "The Wavory Band" "First Shift" "Test Tones"

tone "$media/disc2/01 Ring Road.mp3" 330 1 "Ring Road" "Route 66 Quartet" "Night Line" "Sine Jazz"
tone "$media/disc2/02 Express Lane.mp3" 550 2 "Express Lane" "Route 66 Quartet" "Night Line" "Sine Jazz"
tone "$media/disc2/bonus/03 Terminus.mp3" 770 3 "Terminus" "Route 66 Quartet" "Night Line" "Sine Jazz"

tone "$media/disc3/Kilohertz.flac" 1000 1 "Kilohertz" "Signal Generator" "Calibration" "Reference"
tone "$media/disc3/Twelve Hundred.flac" 1200 2 "Twelve Hundred" "Signal Generator" "Calibration" "Reference"
cat > "$media/disc3/calibration.m3u" <<M3U
#EXTM3U
#EXTINF:$seconds,Signal Generator - Kilohertz
$media/disc3/Kilohertz.flac
#EXTINF:$seconds,Signal Generator - Missing
$media/disc3/Missing Track.flac
#EXTINF:$seconds,Signal Generator - Twelve Hundred
$media/disc3/Twelve Hundred.flac
M3U

# What scripts/run-demo.sh plays into the demo's AUX source: a tone that swells twice a second.
sox -n -r 44100 -c 2 "$media/aux_tone.wav" synth 10 sine 494 tremolo 2 80 vol 0.5

cat > "$settings" <<INI
[Generic]
AUX = 1
AUXDevice = wavory_demo_aux.monitor
StartupMode = 0
IntroTime = 10
PauseOnGamePause = 1
EnablePlayPauseKey = 1
[CDC]
PrevRestartsTrack = 0
FastLoadCD = 0
[CD01]
UseType = 1
Directory = $media/disc1
IncludeSubDirectories = 0
[CD02]
UseType = 1
Directory = $media/disc2
IncludeSubDirectories = 1
[CD03]
UseType = 0
PlaylistFile = $media/disc3/calibration.m3u
INI

if [ -n "${2:-}" ]; then
    mkdir -p "$(dirname "$2")"
    grep -v '^AUX' "$settings" > "$2"
fi
