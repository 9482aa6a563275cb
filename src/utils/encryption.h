// Text encryption for stored data: AES-128-CBC with PKCS#7 keyed from a password, written as
// Base64, an MD5-checksummed variant, and the class-wide game password that stored data uses.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace utils {

class Encryption final {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Told once per decryption: true on success, false on failure.
    using ResultCallback = std::function<void(bool)>;

    // Raised by the byte-level operations; the text-level ones catch it and log its message.
    class Error final : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The AES-128-CBC key and IV of one password. Both are the same 16 bytes: the password's
    // UTF-8 bytes, cut after 16 or filled up with zeros. Stored texts depend on exactly this.
    class Cipher final {
    public:
        static constexpr std::size_t SIZE = 16;
        using Block = std::array<std::uint8_t, SIZE>;

        const Block& key() const { return key_; }
        const Block& iv() const { return iv_; }

        Cipher(const Cipher&) = default;
        Cipher& operator=(const Cipher&) = default;
        ~Cipher();

    private:
        friend class Encryption;
        explicit Cipher(const Block& bytes) : key_(bytes), iv_(bytes) {}

        Block key_;
        Block iv_;
    };

    // The password that stored game data is encrypted with. Data written under one password reads
    // back only under the same one, so the default is the value earlier builds shipped with.
    static constexpr std::string_view DEFAULT_GAME_KEY = "58KTne";
    // Name of the environment variable that overrides the default (ignored when empty).
    static constexpr const char* GAME_KEY_ENV = "SPLASHCANVAS_GAME_KEY";

    // The current game password: the last SetGameKey value, else the environment override, else
    // DEFAULT_GAME_KEY. Safe on any thread.
    static std::string GameKey();
    static void SetGameKey(std::string key);
    // Forgets SetGameKey, so GameKey() reads the environment and the default again.
    static void ResetGameKey();

    static Cipher GetRijndaelManaged(std::string_view secretKey);

    static Bytes Encrypt(const Bytes& plainBytes, const Cipher& rijndaelManaged);
    // Throws Error on a length that is not a positive multiple of 16 or on bad padding.
    static Bytes Decrypt(const Bytes& encryptedData, const Cipher& rijndaelManaged);

    // The encrypted-text form: UTF-8 (invalid sequences replaced by U+FFFD), AES, then Base64.
    static std::string Encrypt(std::string_view plainText, std::string_view key);
    static std::string Encrypt(const Bytes& plainBytes, std::string_view key);
    // The plain text, or "" on failure, which is logged as a warning.
    static std::string Decrypt(std::string_view encryptedText, std::string_view key,
                               const ResultCallback& result = {});

    static std::string EncryptNetworkMessage(std::string_view plainText, std::string_view key);
    // The plain text, or "" on failure, which is logged as an error.
    static std::string DecryptNetworkMessage(std::string_view encryptedText, std::string_view key);

    // MD5 as 32 capital hexadecimal digits.
    static std::string GetMD5Hash(std::string_view plainText);
    static std::string GetMD5Hash(const Bytes& plainBytes);

    // Encrypts GetMD5Hash(plainText) + "," + plainText.
    static std::string EncryptWithChecksum(std::string_view plainText, std::string_view key);
    // True, with `result` set to the plain text, when the text decrypts and its checksum matches;
    // false with `result` empty otherwise.
    static bool DecryptWithChecksum(std::string_view encryptedText, std::string_view key,
                                    std::optional<std::string>& result);
};

}  // namespace utils
