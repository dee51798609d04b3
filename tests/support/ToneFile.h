// Test media: a 16-bit mono WAV file of a sine tone, written without any tool.
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

// Writes a 44-byte RIFF header and then the samples at 8000 Hz. For example, 0.5 s gives 4000
// samples, so the data chunk holds 8000 bytes and the RIFF size is 8036.
inline void WriteTone(const std::filesystem::path& path, double seconds, int hz) {
    std::filesystem::create_directories(path.parent_path());
    const std::uint32_t rate = 8000;
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    // The fmt chunk is 16 bytes: PCM format 1, one channel, byte rate of rate * 2 and block align
    // 2, for 16-bit mono.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out << "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        double phase = 2 * 3.14159265358979 * hz * i / rate;
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(phase))));
    }
}
