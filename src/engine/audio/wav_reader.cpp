// RIFF/WAVE reading: 16-bit integer and 32-bit float PCM, plain or in the extensible format.
#include <cstring>

#include "engine/audio/decoded_pcm.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xFFFE;

// Assembles little-endian bytes, so neither host byte order nor alignment matters: 0x34 0x12 gives
// 0x1234. The caller makes sure the bytes exist.
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more can't reach the
// sign bit of an int.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool isId(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

struct Format {
    std::uint16_t encoding = 0;
    int channels = 0;
    int frequency = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Fills `f` while it validates, so `f` only means something when the result is true.
bool readFormat(std::span<const std::uint8_t> chunk, Format& f, std::string& error) {
    if (chunk.size() < 16) {
        error = "format chunk too short";
        return false;
    }
    const std::uint8_t* p = chunk.data();
    f.encoding = u16(p);
    f.channels = u16(p + 2);
    const std::uint32_t rate = u32(p + 4);
    // A rate too large for an int becomes 0 instead of turning negative.
    f.frequency = rate > 0x7FFFFFFFu ? 0 : static_cast<int>(rate);
    f.blockAlign = u16(p + 12);
    f.bits = u16(p + 14);
    if (f.encoding == formatExtensible) {
        // The real encoding sits in the first two bytes of the sub-format identifier.
        if (chunk.size() < 40) {
            error = "extensible format chunk too short";
            return false;
        }
        // Replaces the extensible tag, so the checks below treat both header forms alike.
        f.encoding = u16(p + 24);
    }
    if (f.channels < 1 || f.channels > 2) {
        error = concat("unsupported channel count ", f.channels, " (mono or stereo only)");
        return false;
    }
    const bool pcm16 = f.encoding == formatPcm && f.bits == 16;
    const bool float32 = f.encoding == formatFloat && f.bits == 32;
    if (!pcm16 && !float32) {
        error = concat("unsupported sample format ", static_cast<int>(f.encoding), " with ", f.bits,
                       " bits (16-bit PCM or 32-bit float only)");
        return false;
    }
    // Stereo 16-bit must give 2 * 16 / 8 = 4 bytes. This also guarantees a block size of at least
    // 2, which readWav divides by, and makes its sample reads stay inside the data.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = concat("block size ", f.blockAlign, " does not match ", f.channels, " channels of ", f.bits,
                       " bits");
        return false;
    }
    return true;
}

}  // namespace

// Walks the chunk list, remembering the first format and data chunks in whichever order they come,
// and converts samples only after the walk, when both are known.
std::optional<DecodedPcm> readWav(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12 || !isId(bytes.data(), "RIFF") || !isId(bytes.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    Format format;
    bool haveFormat = false;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    // The RIFF size is often wrong in files written by streaming tools; the bytes present rule.
    std::size_t at = 12;
    // `at` never exceeds the size here, so the unsigned subtraction can't wrap. Fewer than 8 bytes
    // left can't hold a chunk header and are ignored.
    while (bytes.size() - at >= 8) {
        const std::uint8_t* head = bytes.data() + at;
        const std::size_t declared = u32(head + 4);
        const std::size_t available = bytes.size() - at - 8;
        const std::size_t size = declared < available ? declared : available;
        auto body = bytes.subspan(at + 8, size);
        if (isId(head, "fmt ") && !haveFormat) {
            if (!readFormat(body, format, error)) return std::nullopt;
            haveFormat = true;
        } else if (isId(head, "data") && !haveData) {
            // A size past the end is what an unfinished stream leaves: the bytes present count.
            data = body;
            haveData = true;
        }
        // A chunk that reaches or passes the end is the last one.
        if (declared >= available) break;
        // Chunks start at even offsets, so an odd body has a pad byte its size leaves out: a
        // 5-byte body advances 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
        if (at > bytes.size()) break;
    }
    if (!haveFormat) {
        error = "no format chunk";
        return std::nullopt;
    }
    if (!haveData) {
        error = "no data chunk";
        return std::nullopt;
    }
    // Division drops an incomplete last frame: 10 bytes in blocks of 4 give 2 frames.
    const std::size_t frames = data.size() / static_cast<std::size_t>(format.blockAlign);
    DecodedPcm pcm;
    pcm.channels = format.channels;
    pcm.frequency = format.frequency;
    pcm.samples.resize(frames * static_cast<std::size_t>(format.channels));
    const std::uint8_t* p = data.data();
    if (format.bits == 16) {
        for (float& s : pcm.samples) {
            // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
            s = static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f;
            p += 2;
        }
    } else {
        for (float& s : pcm.samples) {
            // Reinterprets the bits instead of converting the number, so values beyond -1..1 pass
            // through unchanged.
            const std::uint32_t raw = u32(p);
            std::memcpy(&s, &raw, sizeof s);
            p += 4;
        }
    }
    return pcm;
}

}  // namespace engine
