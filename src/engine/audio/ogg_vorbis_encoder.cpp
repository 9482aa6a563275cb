/*
 * Encodes interleaved float samples into a complete Ogg Vorbis stream in memory. encode() checks
 * the shape, then drives one VorbisEncoding through start(), write() and take(), in that order and
 * once each. Samples pass through libvorbis analysis into packets, libogg gathers packets into
 * pages, and pages are appended to bytes_.
 */
#include "engine/audio/ogg_vorbis_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// All libvorbis and libogg state of one encoding, cleared in the right order on every path.
class VorbisEncoding final {
public:
    VorbisEncoding() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisEncoding() {
        // start() can fail halfway, so each flag marks a state that was really set up. The order
        // is the reverse of setup because the block refers to the dsp state and that to the info.
        if (streamReady_) ogg_stream_clear(&stream_);
        if (blockReady_) vorbis_block_clear(&block_);
        if (dspReady_) vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    VorbisEncoding(const VorbisEncoding&) = delete;
    VorbisEncoding& operator=(const VorbisEncoding&) = delete;

    bool start(int channels, int frequency, const OggVorbisEncoder::Settings& settings) {
        // Out-of-range settings are pulled in rather than refused: 1.7 encodes as 1.0.
        const float quality = std::clamp(settings.quality, -0.1f, 1.0f);
        if (vorbis_encode_init_vbr(&info_, channels, frequency, quality) != 0) return false;
        vorbis_comment_add_tag(&comment_, "ENCODER", "Splash Canvas");
        if (vorbis_analysis_init(&dsp_, &info_) != 0) return false;
        dspReady_ = true;
        if (vorbis_block_init(&dsp_, &block_) != 0) return false;
        blockReady_ = true;
        if (ogg_stream_init(&stream_, settings.serial) != 0) return false;
        streamReady_ = true;

        ogg_packet id;
        ogg_packet comments;
        ogg_packet books;
        if (vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &books) != 0) return false;
        // Vorbis fixes this order: identification, comments, then codebooks.
        ogg_stream_packetin(&stream_, &id);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &books);
        // The headers end on a page of their own, as decoders expect.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) append(page);
        return true;
    }

    // Needs a start() that returned true. It also ends the stream, so all samples must come in one
    // call.
    void write(std::span<const float> interleaved, int channels) {
        constexpr int chunkFrames = 1024;
        const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
        for (std::size_t at = 0; at < frames; at += chunkFrames) {
            // The last chunk may be short: 2500 frames go in as 1024, 1024 and 452. With no frames
            // the loop is skipped and only the end is signalled.
            const int n = static_cast<int>(std::min<std::size_t>(chunkFrames, frames - at));
            float** buffer = vorbis_analysis_buffer(&dsp_, n);
            for (int i = 0; i < n; ++i) {
                // libvorbis takes one array per channel. In stereo with at = 1024, i = 2 and c =
                // 1, the sample read is (1024 + 2) * 2 + 1 = 2053.
                for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(at + i) * channels + c];
            }
            vorbis_analysis_wrote(&dsp_, n);
            // Draining after each chunk keeps libvorbis from piling up the whole clip.
            drain();
        }
        vorbis_analysis_wrote(&dsp_, 0);  // End of stream.
        drain();
    }

    // Moves the bytes out, so it comes last.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    // Encodes every block that is ready; samples short of a block stay in libvorbis until more
    // arrive or the end is signalled. Pages are taken as libogg completes them.
    void drain() {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) append(page);
            }
        }
        ogg_page page;
        // True once the final packet has gone in; whatever is still held must then come out, even
        // as a partly filled page.
        if (ogg_stream_eos(&stream_) != 0) {
            while (ogg_stream_flush(&stream_, &page) != 0) append(page);
        }
    }

    void append(const ogg_page& page) {
        // The page points into libogg's own buffers, which later calls reuse, so its bytes are
        // copied at once.
        bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
        bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
    }

    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool dspReady_ = false;
    bool blockReady_ = false;
    bool streamReady_ = false;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> OggVorbisEncoder::encode(std::span<const float> interleaved,
                                                                  int channels, int frequency,
                                                                  const Settings& settings) {
    // Channels are tested first, so the remainder never divides by zero. Five samples in stereo
    // are refused as a broken frame.
    if (channels < 1 || channels > AudioClip::maxChannels || frequency < AudioClip::minFrequency ||
        frequency > AudioClip::maxFrequency || interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        Log::error(concat("Cannot encode Ogg Vorbis: ", interleaved.size(), " samples of ", channels,
                          " channels at ", frequency, " Hz"));
        return std::nullopt;
    }
    VorbisEncoding encoding;
    if (!encoding.start(channels, frequency, settings)) {
        Log::error(concat("Cannot encode Ogg Vorbis: the encoder refused ", channels, " channels at ",
                          frequency, " Hz"));
        return std::nullopt;
    }
    encoding.write(interleaved, channels);
    return encoding.take();
}

std::optional<std::vector<std::uint8_t>> OggVorbisEncoder::encode(const AudioClip& clip,
                                                                  const Settings& settings) {
    return encode(clip.data(), clip.channels(), clip.frequency(), settings);
}

}  // namespace engine
