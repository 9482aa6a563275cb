// The small notations of the song source: pitches ("F#5"), durations ("/8."), chord symbols
// ("Am7@G") and the tones a chord symbol stands for. Pure functions; failures throw
// std::invalid_argument with a short reason.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace assets::songs {

// "C4" = 60 (middle C); letters A-G, then "#", "##", "b" or "bb", then the octave (-1 to 9).
int parsePitch(std::string_view text);
// Whether `text` starts like a pitch (an upper-case letter A-G).
bool looksLikePitch(std::string_view text);

// "/4" = 480 ticks; "/N" is a 1/N note (N must divide 1920: /3, /6, /12 are triplets), each
// trailing "." adds half of the previous addition.
std::uint32_t parseDuration(std::string_view text);

struct ChordSymbol {
    int rootClass = 0;           // 0 = C
    int bassClass = 0;           // the root unless written "@E"
    std::vector<int> intervals;  // semitones above the root, starting with 0
    int fifthInterval = 7;       // the chord's fifth (6 for diminished, 8 for augmented)
};

// "C", "Am", "G7", "Fmaj7", "Bm7b5", "Ddim7", "Eaug", "Asus4", "Dsus2", "C6", "Am6", "G9",
// "Cadd9", each with an optional bass after "@" ("C@E").
ChordSymbol parseChordSymbol(std::string_view text);

}  // namespace assets::songs
