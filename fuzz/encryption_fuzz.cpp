// Stored and received cipher texts are outside bytes: decrypting them, with or without the
// checksum, and reading stored data that may predate encryption must never crash.
#include "engine/core/log.h"
#include "utils/encryption.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using utils::Encryption;

// How stored data is read back: decrypted with the game key, or kept as it is when it does not
// decrypt. Mirrors the file storage's DecodeData, which is built on the same call.
std::string decodeData(const std::string& encodeText) {
    bool decrypted = false;
    std::string plain =
        Encryption::Decrypt(encodeText, Encryption::GameKey(), [&](bool ok) { decrypted = ok; });
    return decrypted ? plain : encodeText;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setStderr(false);
    return 0;
}

// The first byte picks how many of the following bytes form the password (0 means the game key).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t keySize = std::min<std::size_t>(data[0] % 24, size - 1);
    const std::string key =
        keySize == 0 ? Encryption::GameKey() : std::string(reinterpret_cast<const char*>(data + 1), keySize);
    const std::string text(reinterpret_cast<const char*>(data + 1 + keySize), size - 1 - keySize);

    bool told = false;
    int calls = 0;
    const std::string plain = Encryption::Decrypt(text, key, [&](bool ok) {
        told = ok;
        ++calls;
    });
    check(calls == 1);
    if (told) {
        // What decrypts is well-formed text, so it encrypts back to a text that decrypts to it.
        check(Encryption::Decrypt(Encryption::Encrypt(plain, key), key) == plain);
    } else {
        check(plain.empty());
    }

    std::optional<std::string> result;
    if (Encryption::DecryptWithChecksum(text, key, result)) {
        check(result.has_value());
        check(plain == Encryption::GetMD5Hash(*result) + "," + *result);
    } else {
        check(!result.has_value());
    }

    const std::string decoded = decodeData(text);
    if (keySize == 0) check(decoded == (told ? plain : text));
    return 0;
}
