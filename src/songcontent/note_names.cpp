/*
 * Turns note types and difficulties into fixed names and parses text back into a difficulty. The
 * functions share no state, and the returned views refer to string literals, so they stay valid
 * for the whole run.
 */
#include "songcontent/note_data.h"
#include "songcontent/note_tab.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Vekora::ContentReader {

std::string_view noteDataTypeName(NoteDataType type) {
    switch (type) {
        case NoteDataType::Single:
            return "Single";
        case NoteDataType::Multi:
            return "Multi";
        case NoteDataType::Slash:
            return "Slash";
        case NoteDataType::Shake:
            return "Shake";
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer.
    return "Unknown";
}

std::string_view noteTabName(NoteTab tab) {
    switch (tab) {
        case NoteTab::SupperEasy:
            return "SupperEasy";
        case NoteTab::Easy:
            return "Easy";
        case NoteTab::Medium:
            return "Medium";
        case NoteTab::Hard:
            return "Hard";
        case NoteTab::Expert:
            return "Expert";
    }
    return "Unknown";
}

std::optional<NoteTab> noteTabFromText(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Accepting both spellings lets the output of noteTabName read back.
    if (lower == "supereasy" || lower == "suppereasy") return NoteTab::SupperEasy;
    if (lower == "easy") return NoteTab::Easy;
    if (lower == "medium") return NoteTab::Medium;
    if (lower == "hard") return NoteTab::Hard;
    if (lower == "expert") return NoteTab::Expert;
    return std::nullopt;
}

}  // namespace Vekora::ContentReader
