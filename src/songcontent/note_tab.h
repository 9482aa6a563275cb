// The difficulty for which the reader extracts the notes of a song.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vekora::ContentReader {

enum class NoteTab : std::int32_t { SupperEasy = 0, Easy = 1, Medium = 2, Hard = 3, Expert = 4 };

inline constexpr int noteTabCount = 5;

// "SupperEasy", "Easy", ...: the enumeration's own names.
std::string_view noteTabName(NoteTab tab);
// Reads "supereasy", "easy", "medium", "hard" or "expert" (any case; "suppereasy" too).
std::optional<NoteTab> noteTabFromText(std::string_view text);

}  // namespace Vekora::ContentReader
