/*
 * Words the exception's message from the fault and its place, and keeps track and offset as
 * numbers for handlers.
 */
#include "songcontent/binary_content_error.h"

namespace Vekora::Synth::BinaryContent {
namespace {

// For example, "bad length" with track 2 and offset 57 becomes "bad length (in track 2, at byte
// offset 57)".
std::string placed(const std::string& what, int track, std::size_t byteOffset) {
    std::string where = track == BinaryContentError::noTrack ? std::string("outside any track")
                                                             : "in track " + std::to_string(track);
    return what + " (" + where + ", at byte offset " + std::to_string(byteOffset) + ")";
}

}  // namespace

BinaryContentError::BinaryContentError(const std::string& what, int track, std::size_t byteOffset)
    : std::runtime_error(placed(what, track, byteOffset)), track_(track), byteOffset_(byteOffset) {}

}  // namespace Vekora::Synth::BinaryContent
