// Test fixtures made in code: WAV bytes written in memory, simple signals, and a capture of the
// engine log's error lines.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace audiotest {

enum class WavEncoding { Pcm16, Float32 };

struct WavShape {
    WavEncoding encoding = WavEncoding::Pcm16;
    int channels = 1;
    int frequency = 44100;
    bool extensible = false;         // WAVE_FORMAT_EXTENSIBLE header instead of the plain one
    bool chunkBeforeFormat = false;  // an odd-sized "LIST" chunk (padded) ahead of "fmt "
};

inline void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putId(std::vector<std::uint8_t>& b, const char* id) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(id[i]));
}

// Writes interleaved samples as a WAV file in memory.
inline std::vector<std::uint8_t> makeWav(const WavShape& shape, const std::vector<float>& samples) {
    const int bits = shape.encoding == WavEncoding::Pcm16 ? 16 : 32;
    const int block = shape.channels * bits / 8;
    std::vector<std::uint8_t> b;
    putId(b, "RIFF");
    put32(b, 0);  // patched below
    putId(b, "WAVE");
    if (shape.chunkBeforeFormat) {
        putId(b, "LIST");
        put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes and the pad byte
    }
    putId(b, "fmt ");
    put32(b, shape.extensible ? 40 : 16);
    const unsigned tag = shape.encoding == WavEncoding::Pcm16 ? 1 : 3;
    put16(b, shape.extensible ? 0xFFFE : tag);
    put16(b, static_cast<unsigned>(shape.channels));
    put32(b, static_cast<std::uint32_t>(shape.frequency));
    put32(b, static_cast<std::uint32_t>(shape.frequency * block));
    put16(b, static_cast<unsigned>(block));
    put16(b, static_cast<unsigned>(bits));
    if (shape.extensible) {
        put16(b, 22);
        put16(b, static_cast<unsigned>(bits));
        put32(b, shape.channels == 1 ? 0x4 : 0x3);
        put16(b, tag);  // sub-format identifier: tag, then the fixed tail
        const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        b.insert(b.end(), tail, tail + 14);
    }
    putId(b, "data");
    put32(b, static_cast<std::uint32_t>(samples.size() * bits / 8));
    for (float s : samples) {
        if (shape.encoding == WavEncoding::Pcm16) {
            const long q = std::lround(std::fmax(-1.0f, std::fmin(s, 32767.0f / 32768.0f)) * 32768.0f);
            put16(b, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
        } else {
            std::uint32_t raw;
            std::memcpy(&raw, &s, 4);
            put32(b, raw);
        }
    }
    const auto riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return b;
}

// A sine tone, the same on every channel.
inline std::vector<float> tone(int frames, int channels, int frequency, double hz, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / frequency));
        for (int c = 0; c < channels; ++c) s[static_cast<std::size_t>(i) * channels + c] = v;
    }
    return s;
}

// Collects the engine log's error lines while it lives.
class ErrorCapture final {
public:
    ErrorCapture() {
        id_ = engine::Log::addListener([this](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Error) errors.push_back(e.message);
        });
    }
    ~ErrorCapture() { engine::Log::removeListener(id_); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    std::vector<std::string> errors;

private:
    int id_ = 0;
};

}  // namespace audiotest
