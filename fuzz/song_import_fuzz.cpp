// The readers of a player's files at import: the picture decoder (PNG, JPEG), the song folder's
// ini and the chart extraction from notes.mid. The first byte picks the reader.
#include "app/import/chart_pack.h"
#include "app/import/song_picture.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            std::string error;
            (void)app::pictureFromBytes(rest, error);
            break;
        }
        case 1:
            (void)app::readSongIni(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
            break;
        default:
            try {
                std::string part;
                (void)app::extractChart(rest, part);
            } catch (const std::exception&) {
                // The reader's refusal of a damaged file: the import turns it into its one line.
            }
            break;
    }
    return 0;
}
