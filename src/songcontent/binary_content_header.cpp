/*
 * Checks the header's format number before storing it, and turns an SMPTE division into ticks per
 * second.
 */
#include "songcontent/binary_content_header.h"

#include <stdexcept>
#include <string>

namespace Vekora::Synth::BinaryContent {

void BinaryContentHeader::setMidiFormat(std::int32_t format) {
    if (format < 0 || format > 2) {
        throw std::invalid_argument("unknown MIDI file format " + std::to_string(format));
    }
    MidiFormat = static_cast<BinaryContentHelper::MidiFormat>(format);
}

double BinaryContentHeader::smpteTicksPerSecond() const {
    // 30000 / 1001 is about 29.97, so 29 with 40 ticks per frame gives about 1198.8, not 1160.
    const double fps = framesPerSecond == 29 ? 30000.0 / 1001.0 : static_cast<double>(framesPerSecond);
    return fps * ticksPerFrame;
}

}  // namespace Vekora::Synth::BinaryContent
