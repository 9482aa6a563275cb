/*
 * Checks the MD5 hash and the checksummed encryption built on it, where the plain text is the
 * hash, a comma and then the caller's text. Known digests and a cipher text from the OpenSSL
 * command line fix the format, and round trips show that texts survive it. One rejection test
 * encrypts damaged plain texts correctly, so that only the checksum step can refuse them; the
 * others use text that was never encrypted or was written under another password.
 */
#include "utils/encryption.h"

#include "utils/log_capture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace {

using utils::Encryption;

constexpr const char* GAME_KEY = "58KTne";

// An empty string passes too, so callers check the length separately.
bool isCapitalHex(const std::string& s) {
    return s.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

std::string lower(std::string s) {
    // tolower is undefined for most negative values, which a plain char may hold, hence the cast
    // to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Expected digests from `printf '%s' TEXT | openssl md5 -r`, in capitals.
TEST(GetMD5Hash, IsThe32CapitalHexDigitsOfTheUtf8Bytes) {
    struct Case {
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
        {"a,b,c", "A44C56C8177E32D3613988F4DBA7962E"},
        {"Grüße, 世界 🎨", "277E7CCE0AF3A7F3CB40BEB76019AB7B"},
    };
    for (const auto& c : cases) {
        const std::string got = Encryption::GetMD5Hash(c.text);
        EXPECT_EQ(got, c.want) << "MD5 of \"" << c.text << "\"";
        EXPECT_EQ(Encryption::GetMD5Hash(Encryption::Bytes(c.text.begin(), c.text.end())), c.want)
            << "the byte form agrees for \"" << c.text << "\"";
    }
    // Lengths 0 to 63 cross the point where MD5 padding needs a second block: 55 bytes plus the
    // marker byte and the 8-byte length fill 64, while 56 bytes do not fit. A digest byte below 16
    // must keep its leading zero, or the length drops under 32.
    for (int n = 0; n < 64; ++n) {
        const std::string got = Encryption::GetMD5Hash(std::string(static_cast<std::size_t>(n), 'z'));
        EXPECT_EQ(got.size(), 32u) << "length for " << n << " bytes";
        EXPECT_TRUE(isCapitalHex(got)) << "digits and A-F only, no separators: " << got;
    }
}

TEST(EncryptWithChecksum, EncryptsTheHashCommaAndText) {
    // printf 'A44C56C8177E32D3613988F4DBA7962E,a,b,c' | openssl enc -aes-128-cbc -base64 -A
    //   -K 35384b546e6500000000000000000000 -iv 35384b546e6500000000000000000000
    EXPECT_EQ(Encryption::EncryptWithChecksum("a,b,c", GAME_KEY),
              "Bcavc4kEUybxPbSRf9iEwtq8TGv7hUFWj2sxcOZTJyJp5JoeioMPaOBEX6DkFVmN");
    EXPECT_EQ(Encryption::Decrypt(Encryption::EncryptWithChecksum("x", GAME_KEY), GAME_KEY),
              Encryption::GetMD5Hash("x") + ",x");
}

TEST(DecryptWithChecksum, RoundTripsTextsWithAndWithoutCommas) {
    // The hash holds no comma, so the first comma ends it and later ones belong to the text; ","
    // is stored as the hash followed by two commas.
    const std::string texts[] = {"a,b,c",    ",", ",leading",      "trailing,",
                                 "no comma", "",  "Grüße, 世界 🎨", "{\"a\":1,\"b\":[2,3]}"};
    for (const auto& text : texts) {
        std::optional<std::string> result;
        EXPECT_TRUE(Encryption::DecryptWithChecksum(Encryption::EncryptWithChecksum(text, GAME_KEY), GAME_KEY,
                                                    result))
            << "checksummed \"" << text << "\"";
        // For the empty text this demands a present but empty string, not a missing result.
        EXPECT_EQ(result, std::optional<std::string>(text));
    }
}

class DecryptWithChecksumRejects : public ::testing::Test {
protected:
    // Starts from a stale value, so a test also sees that a rejection clears it.
    bool check(const std::string& encrypted) {
        result = "stale";
        return Encryption::DecryptWithChecksum(encrypted, GAME_KEY, result);
    }

    std::optional<std::string> result;
    sctest::LogCapture log;
};

TEST_F(DecryptWithChecksumRejects, MalformedOrMismatchedContent) {
    const std::string payload = "payload";
    struct Case {
        const char* what;
        std::string plain;
    };
    // The comparison is exact: neither letter case nor a trailing space is forgiven. The empty
    // plain text fails for want of a comma, unlike a checksummed empty text, which is the hash and
    // a comma.
    const Case cases[] = {
        {"a plain text without a comma", "no comma here"},
        {"an empty checksum", "," + payload},
        {"an empty text", ""},
        {"a checksum of other text", Encryption::GetMD5Hash("other") + "," + payload},
        {"a checksum in small letters", lower(Encryption::GetMD5Hash(payload)) + "," + payload},
        {"a checksum with a space", Encryption::GetMD5Hash(payload) + " ," + payload},
        {"the hash after the comma", payload + "," + Encryption::GetMD5Hash(payload)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(check(Encryption::Encrypt(c.plain, GAME_KEY))) << c.what;
        EXPECT_EQ(result, std::nullopt) << c.what << " leaves no result";
    }
    EXPECT_TRUE(log.entries().empty()) << "content mismatches are not logged";
}

TEST_F(DecryptWithChecksumRejects, TextThatDoesNotDecryptAfterDecryptLogsIt) {
    EXPECT_FALSE(check("not encrypted at all"));
    EXPECT_EQ(result, std::nullopt);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.entries()[0].message.rfind("Decode Exception: ", 0), 0u) << log.entries()[0].message;
}

TEST_F(DecryptWithChecksumRejects, TheRightTextUnderAnotherPassword) {
    const std::string encrypted = Encryption::EncryptWithChecksum("a,b,c", "other password");
    // Either bad padding or a wrong checksum may stop this, so the log is left unchecked.
    EXPECT_FALSE(check(encrypted));
    EXPECT_EQ(result, std::nullopt);
}

}  // namespace
