/*
 * Encrypts and decrypts text or bytes with AES-128-CBC, carries the result as Base64 and computes
 * MD5 checksums. Text is first made well-formed UTF-8, then encrypted under a key built by
 * GetRijndaelManaged and encoded; decryption runs the same steps backwards. The low-level helpers
 * throw, while the text forms of Decrypt log the failure and return an empty string. The
 * configured game key is the only shared state and is guarded by a mutex.
 */
#include "utils/encryption.h"

#include "engine/core/log.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace utils {
namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";
constexpr std::string_view BASE64_ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Text is UTF-8 throughout; bytes that are not well-formed UTF-8 become U+FFFD, one for each
// maximal ill-formed subpart (the replacement rule of the Unicode standard and of web browsers).
std::string toWellFormedUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto lead = static_cast<unsigned char>(in[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        int needed = 0;
        // These bounds hold for the second byte only, where some lead bytes allow a narrower
        // range; the loop below widens them again for later bytes.
        unsigned char lower = 0x80;
        unsigned char upper = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            if (lead == 0xE0) lower = 0xA0;  // overlong forms
            if (lead == 0xED) upper = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            if (lead == 0xF0) lower = 0x90;  // overlong forms
            if (lead == 0xF4) upper = 0x8F;  // beyond U+10FFFF
        } else {
            // Covers stray continuation bytes and the leads 0xC0, 0xC1 and 0xF5 to 0xFF, which
            // begin no well-formed sequence.
            out += REPLACEMENT_CHARACTER;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        int seen = 0;
        while (seen < needed && end < in.size()) {
            const auto next = static_cast<unsigned char>(in[end]);
            // In E2 82 41 the byte 82 fits but 41 does not, so E2 82 becomes one U+FFFD and 41 is
            // then read as "A".
            if (next < lower || next > upper) break;
            lower = 0x80;
            upper = 0xBF;
            ++end;
            ++seen;
        }
        if (seen == needed) {
            out.append(in.substr(i, end - i));
        } else {
            out += REPLACEMENT_CHARACTER;  // the byte that broke the sequence is read again
        }
        i = end;
    }
    return out;
}

Encryption::Bytes toBytes(std::string_view text) {
    return Encryption::Bytes(text.begin(), text.end());
}

std::string toText(const Encryption::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string base64Encode(const Encryption::Bytes& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += BASE64_ALPHABET[(v >> 18) & 63];
        out += BASE64_ALPHABET[(v >> 12) & 63];
        out += BASE64_ALPHABET[(v >> 6) & 63];
        out += BASE64_ALPHABET[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte gives two digits and "==", two give three digits and "="; the unused
        // low bits are zero.
        std::uint32_t v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        out += BASE64_ALPHABET[(v >> 18) & 63];
        out += BASE64_ALPHABET[(v >> 12) & 63];
        out += rest == 2 ? BASE64_ALPHABET[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Standard Base64 with "=" padding. Spaces, tabs and line breaks are skipped, so texts that were
// wrapped into lines (or carry a trailing newline) still read.
Encryption::Bytes base64Decode(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digits += c;
    }
    if (digits.size() % 4 != 0) throw Encryption::Error("Base64 text length is not a multiple of 4");
    std::size_t padding = 0;
    // The length is a non-zero multiple of 4 here, so the second-last character exists.
    if (!digits.empty() && digits.back() == '=') padding = digits[digits.size() - 2] == '=' ? 2 : 1;

    Encryption::Bytes out;
    out.reserve(digits.size() / 4 * 3);
    for (std::size_t k = 0; k < digits.size(); k += 4) {
        const bool last = k + 4 == digits.size();
        std::uint32_t v = 0;
        for (std::size_t m = 0; m < 4; ++m) {
            const char c = digits[k + m];
            int digit = 0;
            // "=" counts as a zero digit only in the padding places of the last group; elsewhere
            // base64Digit rejects it, as in "A=B=".
            if (!(c == '=' && last && m >= 4 - padding)) {
                digit = base64Digit(c);
                if (digit < 0) {
                    throw Encryption::Error(c == '='
                                                ? "Base64 padding is misplaced"
                                                : "Base64 text contains a character outside the alphabet");
                }
            }
            v = (v << 6) | static_cast<std::uint32_t>(digit);
        }
        // Each padding character stands for one byte less: "TWE=" has one, so only the two bytes
        // "Ma" are taken from the 24 bits.
        const std::size_t count = last ? 3 - padding : 3;
        for (std::size_t b = 0; b < count; ++b) out.push_back(static_cast<std::uint8_t>(v >> (16 - 8 * b)));
    }
    return out;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

enum class Direction { Encrypt, Decrypt };

// One whole-message AES-128-CBC pass with PKCS#7 padding (OpenSSL's default for block ciphers).
Encryption::Bytes runCipher(Direction direction, const Encryption::Bytes& input,
                            const Encryption::Cipher& cipher) {
    // OpenSSL takes and returns lengths as int; the margin of one block keeps the padded output
    // within that range too.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - Encryption::Cipher::SIZE) {
        throw Encryption::Error("Data is too long to encrypt or decrypt at once");
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    const int enc = direction == Direction::Encrypt ? 1 : 0;
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, cipher.key().data(),
                                  cipher.iv().data(), enc) != 1) {
        ERR_clear_error();
        throw std::runtime_error("The AES-128-CBC cipher is not available");
    }
    // Padding adds 1 to 16 bytes when encrypting, so a 16-byte input gives 32 bytes. The extra
    // block makes room for that, and resize below trims to what was written.
    Encryption::Bytes out(input.size() + Encryption::Cipher::SIZE);
    int written = 0;
    int finalWritten = 0;
    // The final call writes the last block behind the bytes already written and, when decrypting,
    // checks the padding. A wrong key usually fails there but can pass by chance, so success does
    // not prove that the key was right.
    const bool ok = EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                                     static_cast<int>(input.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) == 1;
    if (!ok) {
        ERR_clear_error();
        // Wipes partly decrypted data before the buffer is released.
        OPENSSL_cleanse(out.data(), out.size());
        throw Encryption::Error(direction == Direction::Encrypt ? "Encryption failed"
                                                                : "Cipher text padding is invalid");
    }
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

std::string md5Hex(const unsigned char* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (EVP_Digest(data, size, digest, &digestSize, EVP_md5(), nullptr) != 1) {
        ERR_clear_error();
        throw std::runtime_error("MD5 is not available");
    }
    // Upper case matters: DecryptWithChecksum compares the digest text exactly, so lower-case
    // digits would not match.
    static constexpr std::string_view HEX = "0123456789ABCDEF";
    std::string out;
    out.reserve(digestSize * 2);
    for (unsigned int i = 0; i < digestSize; ++i) {
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 15];
    }
    return out;
}

struct GameKeyState {
    std::mutex mutex;
    // Optional, so that an empty key set on purpose differs from no key set.
    std::optional<std::string> configured;
};

GameKeyState& gameKeyState() {
    static GameKeyState state;
    return state;
}

}  // namespace

Encryption::Cipher::~Cipher() {
    OPENSSL_cleanse(key_.data(), key_.size());
    OPENSSL_cleanse(iv_.data(), iv_.size());
}

// A key given to SetGameKey wins over the environment variable, which wins over the default. An
// empty variable counts as unset. The key is returned as a copy, so a later change on another
// thread does not affect the caller.
std::string Encryption::GameKey() {
    GameKeyState& state = gameKeyState();
    {
        std::lock_guard lock(state.mutex);
        if (state.configured) return *state.configured;
    }
    const char* fromEnvironment = std::getenv(GAME_KEY_ENV);
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return std::string(DEFAULT_GAME_KEY);
}

void Encryption::SetGameKey(std::string key) {
    GameKeyState& state = gameKeyState();
    std::lock_guard lock(state.mutex);
    state.configured = std::move(key);
}

void Encryption::ResetGameKey() {
    GameKeyState& state = gameKeyState();
    std::lock_guard lock(state.mutex);
    state.configured.reset();
}

Encryption::Cipher Encryption::GetRijndaelManaged(std::string_view secretKey) {
    const std::string password = toWellFormedUtf8(secretKey);
    // Starts as zeros, so a short key is filled up with zero bytes, while bytes beyond the block
    // are ignored. Two long keys that differ only after that point give the same cipher.
    Cipher::Block bytes{};
    std::copy_n(password.begin(), std::min(password.size(), bytes.size()), bytes.begin());
    Cipher cipher(bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return cipher;
}

Encryption::Bytes Encryption::Encrypt(const Bytes& plainBytes, const Cipher& rijndaelManaged) {
    return runCipher(Direction::Encrypt, plainBytes, rijndaelManaged);
}

Encryption::Bytes Encryption::Decrypt(const Bytes& encryptedData, const Cipher& rijndaelManaged) {
    // Padding makes even an empty message one full block, so valid cipher text is never empty or a
    // partial block.
    if (encryptedData.empty() || encryptedData.size() % Cipher::SIZE != 0) {
        throw Error("Cipher text length is not a positive multiple of 16 bytes");
    }
    return runCipher(Direction::Decrypt, encryptedData, rijndaelManaged);
}

std::string Encryption::Encrypt(std::string_view plainText, std::string_view key) {
    return Encrypt(toBytes(toWellFormedUtf8(plainText)), key);
}

std::string Encryption::Encrypt(const Bytes& plainBytes, std::string_view key) {
    return base64Encode(Encrypt(plainBytes, GetRijndaelManaged(key)));
}

std::string Encryption::Decrypt(std::string_view encryptedText, std::string_view key,
                                const ResultCallback& result) {
    std::string plainText;
    // Base64, length and padding errors all end in the handler. The success callback runs outside
    // the try, so an exception it throws is not reported as a decoding failure.
    try {
        plainText = toWellFormedUtf8(toText(Decrypt(base64Decode(encryptedText), GetRijndaelManaged(key))));
    } catch (const std::exception& e) {
        engine::Log::warning(engine::concat("Decode Exception: ", e.what()));
        if (result) result(false);
        return "";
    }
    // An empty message also returns "", so only the callback tells it from a failure.
    if (result) result(true);
    return plainText;
}

std::string Encryption::EncryptNetworkMessage(std::string_view plainText, std::string_view key) {
    return Encrypt(plainText, key);
}

std::string Encryption::DecryptNetworkMessage(std::string_view encryptedText, std::string_view key) {
    // Follows the same steps as Decrypt but logs an error and has no callback, so the caller
    // cannot tell a failure from an empty message.
    try {
        return toWellFormedUtf8(toText(Decrypt(base64Decode(encryptedText), GetRijndaelManaged(key))));
    } catch (const std::exception& e) {
        engine::Log::error(engine::concat("Decode Exception:", e.what()));
        return "";
    }
}

std::string Encryption::GetMD5Hash(std::string_view plainText) {
    // Hashes the repaired text, so ill-formed input gives a different digest here than in the
    // overload for bytes.
    const std::string utf8 = toWellFormedUtf8(plainText);
    return md5Hex(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
}

std::string Encryption::GetMD5Hash(const Bytes& plainBytes) {
    return md5Hex(plainBytes.data(), plainBytes.size());
}

std::string Encryption::EncryptWithChecksum(std::string_view plainText, std::string_view key) {
    // Repairing before hashing makes the digest cover exactly the text that is sent; otherwise the
    // receiver's hash would differ. For "hi" the message is 32 hex digits, a comma and "hi".
    const std::string utf8 = toWellFormedUtf8(plainText);
    return Encrypt(GetMD5Hash(utf8) + "," + utf8, key);
}

bool Encryption::DecryptWithChecksum(std::string_view encryptedText, std::string_view key,
                                     std::optional<std::string>& result) {
    // Cleared first, so that each false return leaves no earlier result behind.
    result.reset();
    const std::string plainText = Decrypt(encryptedText, key);
    // The digest has no comma, so the first one ends it and commas in the payload are kept. A
    // failed Decrypt gives an empty string, which has no comma and returns false.
    const std::size_t comma = plainText.find(',');
    if (comma == std::string::npos || comma == 0) return false;
    std::string payload = plainText.substr(comma + 1);
    if (plainText.compare(0, comma, GetMD5Hash(payload)) != 0) return false;
    result = std::move(payload);
    return true;
}

}  // namespace utils
