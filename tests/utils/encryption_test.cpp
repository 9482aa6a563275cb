/*
 * Pins down the password-based text encryption: AES-128 in CBC mode with PKCS#7 padding, written
 * as Base64. Values made with the OpenSSL command line fix the format in both directions, and
 * further tests take the path in pieces, from password to key and IV, from text to UTF-8 bytes and
 * from bytes to whole blocks. The byte form of Decrypt throws on bad input, while the text forms
 * turn such failures into empty text, a false callback where one is given, and a log line.
 */
#include "utils/encryption.h"

#include "utils/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using utils::Encryption;

// Six bytes long, so ten zero bytes fill it up to the 16-byte key.
constexpr const char* GAME_KEY = "58KTne";

// Selects the byte form of Encrypt, which takes the bytes as they are, where the text form first
// makes them well-formed UTF-8.
Encryption::Bytes bytesOf(std::string_view text) {
    return Encryption::Bytes(text.begin(), text.end());
}

// Decrypt with its result callback, recording every call.
struct Decrypted {
    std::string text;
    // One element for each callback call, so comparing with a one-element list checks the value
    // and the number of calls together.
    std::vector<bool> told;
};

Decrypted decrypt(std::string_view encrypted, std::string_view key) {
    Decrypted out;
    out.text = Encryption::Decrypt(encrypted, key, [&](bool ok) { out.told.push_back(ok); });
    return out;
}

// Expected values come from the OpenSSL command line, independent of this code:
//   printf '%s' TEXT | openssl enc -aes-128-cbc -K KEYHEX -iv KEYHEX -base64 -A
// where KEYHEX is the password's first 16 bytes in hex, filled up with zeros
// (for "58KTne": 35384b546e6500000000000000000000).
TEST(EncryptedTextForm, MatchesTheOpenSslCommandLine) {
    struct Case {
        std::string text;
        std::string key;
        std::string want;
    };
    // The 16-byte text fills a block, so padding adds another: 32 cipher bytes become 44 Base64
    // characters. The keys run from empty through short to exactly 16 bytes.
    const Case cases[] = {
        {"", GAME_KEY, "W/s2F0TrdFZIEbeMK0+gYg=="},
        {"hello", GAME_KEY, "5FSgYS/kXOAu+FhLH2rZDQ=="},
        {"0123456789ABCDEF", GAME_KEY, "q0U8ot9nZtkE4S0bmC5mlqrZjGZj9cr3MSuRvKh/Xc0="},
        {"Grüße, 世界 🎨", GAME_KEY, "hGKy4FTf/wpd4ZcE/mfgYD/ywyq21FDIA29edqGIXWY="},
        {R"({"score":10,"songs":["a","b"]})", GAME_KEY, "14hPMyvcK/uGli9J5DiGRv7mOmuVUJl+KfTPPzuPx/Y="},
        {"hello", "", "mDTtUYy8j76a88bst164wA=="},
        {"hello", "key", "1+mc64kKJxFfTaOb00O/Zw=="},
        {"hello", "0123456789abcdef", "MOfLtxzZ0YgS4+5cPylFYw=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encryption::Encrypt(c.text, c.key), c.want)
            << "text \"" << c.text << "\", key \"" << c.key << "\"";
        // Both forms give the same cipher text; they differ in how a failed decryption is logged.
        EXPECT_EQ(Encryption::EncryptNetworkMessage(c.text, c.key), c.want)
            << "network form of \"" << c.text << "\"";
        EXPECT_EQ(Encryption::Decrypt(c.want, c.key), c.text) << "decrypting " << c.want;
    }
}

TEST(EncryptedTextForm, RoundTripsEveryTextAndReportsSuccessOnce) {
    sctest::LogCapture log;
    // The last text gives its length of 10, because a string built from the bare literal would end
    // at the zero byte.
    const std::string texts[] = {
        "",
        "a",
        "0123456789ABCDEF",  // exactly one block: the padding adds a whole block
        "Grüße, 世界 🎨 — ünïcödé",
        "line one\nline two\r\n\ttabbed, with, commas",
        std::string(1000, 'x'),
        std::string("nul\0inside", 10),
    };
    for (const auto& text : texts) {
        const std::string encrypted = Encryption::Encrypt(text, GAME_KEY);
        const Decrypted got = decrypt(encrypted, GAME_KEY);
        EXPECT_EQ(got.text, text) << "round trip of a " << text.size() << "-byte text";
        EXPECT_EQ(got.told, std::vector<bool>{true}) << "the callback is told true exactly once";
        EXPECT_EQ(Encryption::DecryptNetworkMessage(encrypted, GAME_KEY), text);
    }
    EXPECT_TRUE(log.entries().empty()) << "successful decryptions write nothing to the log";
}

TEST(EncryptedTextForm, IsStandardBase64OfWholeBlocksWithoutLineBreaks) {
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 47u, 48u, 100u, 700u}) {
        const std::string encrypted = Encryption::Encrypt(std::string(size, 'q'), GAME_KEY);
        // The sizes sit around block edges: 15 bytes make 16 cipher bytes and 24 characters, 16
        // make 32 and 44, and 47 make 48 and 64, which needs no padding character.
        const std::size_t cipherBytes = (size / 16 + 1) * 16;
        EXPECT_EQ(encrypted.size(), (cipherBytes + 2) / 3 * 4)
            << "Base64 length for " << size << " plain bytes";
        EXPECT_EQ(
            encrypted.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos)
            << "only Base64 digits and padding, no line breaks: " << encrypted;
        const std::size_t firstPad = encrypted.find('=');
        if (firstPad != std::string::npos) {
            EXPECT_GE(firstPad, encrypted.size() - 2) << "padding only at the end: " << encrypted;
        }
    }
}

TEST(EncryptedTextForm, SameTextAndPasswordAlwaysGiveTheSameCipherText) {
    const std::string first = Encryption::Encrypt("progress: 12 songs", GAME_KEY);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Encryption::Encrypt("progress: 12 songs", GAME_KEY), first)
            << "the IV is fixed by the password";
    }
    EXPECT_NE(Encryption::Encrypt("progress: 12 songs", "58KTnf"), first) << "another password, another text";
    EXPECT_NE(Encryption::Encrypt("progress: 12 songz", GAME_KEY), first)
        << "another text, another cipher text";
}

TEST(EncryptedTextForm, ReadsBase64WrappedIntoLines) {
    // White space does not count towards the Base64 length: the second text has 26 characters, of
    // which 24 count.
    EXPECT_EQ(Encryption::Decrypt("5FSgYS/k\nXOAu+FhL\r\nH2rZDQ==\n", GAME_KEY), "hello");
    EXPECT_EQ(Encryption::Decrypt(" 5FSgYS/kXOAu+FhLH2rZDQ==\t", GAME_KEY), "hello");
}

TEST(CipherKey, IsThePasswordBytesFilledWithZerosAndDoublesAsIv) {
    struct Case {
        std::string password;
        std::vector<std::uint8_t> want;
    };
    // In the last password the cut at 16 leaves room for the a, seven whole two-byte characters
    // and one byte more: 1 + 14 + 1.
    const Case cases[] = {
        {"58KTne", {'5', '8', 'K', 'T', 'n', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"", std::vector<std::uint8_t>(16, 0)},
        {"0123456789abcdefXYZ", bytesOf("0123456789abcdef")},
        // A password cut inside a character keeps the first byte of that character.
        {"aéééééééé",
         {'a', 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3}},
    };
    for (const auto& c : cases) {
        const Encryption::Cipher cipher = Encryption::GetRijndaelManaged(c.password);
        EXPECT_EQ(std::vector<std::uint8_t>(cipher.key().begin(), cipher.key().end()), c.want)
            << "key of password \"" << c.password << "\"";
        EXPECT_EQ(cipher.iv(), cipher.key()) << "the IV is the key's bytes";
    }
}

TEST(CipherKey, PasswordLongerThan16BytesEncryptsLikeItsFirst16) {
    const std::string encrypted = Encryption::Encrypt("hello", "0123456789abcdefXYZ and more");
    // Only the first 16 bytes reach the key, so passwords with different tails after them give the
    // same cipher text and can read each other's.
    EXPECT_EQ(encrypted, Encryption::Encrypt("hello", "0123456789abcdef"));
    EXPECT_EQ(encrypted, "MOfLtxzZ0YgS4+5cPylFYw==") << "value from the OpenSSL command line";
    EXPECT_EQ(Encryption::Decrypt(encrypted, "0123456789abcdef-other-tail"), "hello");
    EXPECT_EQ(Encryption::Encrypt("hello", "aéééééééé"), "QZGmDiPe9geraRJzGZPjZQ==")
        << "cut after 16 bytes even inside a character";
}

TEST(CipherBytes, EncryptsWholeBlocksAndRejectsPartialOnes) {
    // One cipher object serves all sizes, so no call may carry chaining state over to the next.
    const Encryption::Cipher cipher = Encryption::GetRijndaelManaged(GAME_KEY);
    for (std::size_t size : {0u, 5u, 16u, 31u}) {
        const Encryption::Bytes plain(size, 0x41);
        const Encryption::Bytes encrypted = Encryption::Encrypt(plain, cipher);
        EXPECT_EQ(encrypted.size(), (size / 16 + 1) * 16) << "PKCS#7 always adds 1 to 16 bytes";
        EXPECT_EQ(Encryption::Decrypt(encrypted, cipher), plain);
    }
    // Zero bytes are refused as well, because even an empty plain text encrypts to one full block.
    for (std::size_t size : {0u, 1u, 15u, 17u}) {
        EXPECT_THROW(Encryption::Decrypt(Encryption::Bytes(size, 0), cipher), Encryption::Error)
            << size << " bytes are not whole blocks";
    }
    // The length is right here, so the call gets as far as the padding and fails there.
    EXPECT_THROW(Encryption::Decrypt(Encryption::Bytes(16, 0), cipher), Encryption::Error)
        << "a block that decrypts to bad padding";
}

// The byte form of Encrypt lets us store bytes that are not UTF-8; decrypting them as text
// replaces each maximal ill-formed part with U+FFFD, as other UTF-8 decoders do.
TEST(DecryptedText, InvalidUtf8BecomesReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string want;
    };
    // A part is the longest start of a valid sequence: E2 82 and F0 9F 8E each become one mark,
    // but ED cannot be followed by A0, so ED A0 80 becomes three.
    const Case cases[] = {
        {"\xFF\xC3\x28ok\xE2\x82", R + R + "(ok" + R},
        {"\xED\xA0\x80", R + R + R},          // surrogate
        {"\xC0\xAF", R + R},                  // overlong
        {"\xE0\x80\x80", R + R + R},          // overlong
        {"\xF4\x90\x80\x80", R + R + R + R},  // beyond U+10FFFF
        {"\xF0\x9F\x8E", R},                  // cut off at the end
        {"\xE2\x82\xAC\xE2\x82", "\xE2\x82\xAC" + R},
        {"a\x80z", "a" + R + "z"},
        {"\xF5\x80", R + R},
        {"\xF0\x9F\x8E\xA8 ok", "\xF0\x9F\x8E\xA8 ok"},
    };
    for (const auto& c : cases) {
        const std::string encrypted = Encryption::Encrypt(bytesOf(c.bytes), GAME_KEY);
        EXPECT_EQ(Encryption::Decrypt(encrypted, GAME_KEY), c.want)
            << "decoding " << testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(Encryption::Encrypt(bytesOf("\xFF\xC3\x28ok\xE2\x82"), GAME_KEY), "fl5SFZ02yliBjGJl1QKNmw==")
        << "value from the OpenSSL command line";
}

TEST(DecryptedText, TextIsEncodedAsWellFormedUtf8BeforeEncryption) {
    // The text form replaces the stray byte before encrypting, so that byte cannot come back on
    // decryption; bytes that must survive need the byte form.
    EXPECT_EQ(Encryption::Encrypt("a\x80z", GAME_KEY), Encryption::Encrypt("a\xEF\xBF\xBDz", GAME_KEY));
}

class DecryptFailure : public ::testing::Test {
protected:
    sctest::LogCapture log;
};

TEST_F(DecryptFailure, TextThatWasNeverEncodedGivesEmptyTextFalseAndAWarning) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Each text fails at one check: "hello" has 5 characters, the 12 of the JSON text pass on
    // length but not on alphabet, "abcd" decodes to 3 bytes, and the empty text decodes to none,
    // so it holds no block. The last one decodes to 16 bytes and fails only after decryption.
    const Case cases[] = {
        {"hello", "Base64 text length is not a multiple of 4"},
        {R"({"score":10})", "Base64 text contains a character outside the alphabet"},
        {"abcd", "Cipher text length is not a positive multiple of 16 bytes"},
        {"", "Cipher text length is not a positive multiple of 16 bytes"},
        {"5FSgYS/kXOAu+FhLH2rZDQ=", "Base64 text length is not a multiple of 4"},
        {"5FSgYS/kXOAu+FhLH2rZD=Q=", "Base64 padding is misplaced"},
        {"====", "Base64 padding is misplaced"},
        {"AAAAAAAAAAAAAAAAAAAAAA==", "Cipher text padding is invalid"},
    };
    for (const auto& c : cases) {
        // Cleared for each text, so that the count of one below belongs to this text alone.
        log.clear();
        const Decrypted got = decrypt(c.text, GAME_KEY);
        EXPECT_EQ(got.text, "") << "decrypting \"" << c.text << "\"";
        EXPECT_EQ(got.told, std::vector<bool>{false}) << "the callback is told false exactly once";
        const auto lines = log.entries();
        ASSERT_EQ(lines.size(), 1u) << "one log line for \"" << c.text << "\"";
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
        EXPECT_EQ(lines[0].message, "Decode Exception: " + c.message) << "decrypting \"" << c.text << "\"";
    }
}

TEST_F(DecryptFailure, CallbackTellsAnEncryptedEmptyTextFromAFailure) {
    // Stored text that predates encryption: the reader keeps it when decryption reports false.
    const auto readStored = [](const std::string& stored) {
        bool decrypted = false;
        std::string plain = Encryption::Decrypt(stored, GAME_KEY, [&](bool ok) { decrypted = ok; });
        // The returned text alone cannot decide, since a failure and an encrypted empty text both
        // give an empty string.
        return decrypted ? plain : stored;
    };
    EXPECT_EQ(readStored("plain progress, never encoded"), "plain progress, never encoded");
    EXPECT_EQ(readStored(""), "");
    EXPECT_EQ(readStored(Encryption::Encrypt("", GAME_KEY)), "") << "an encrypted empty text reads as empty";
    EXPECT_EQ(readStored(Encryption::Encrypt("ünïcödé", GAME_KEY)), "ünïcödé");
    EXPECT_EQ(log.entries().size(), 2u) << "a warning for each of the two texts that were never encoded";
}

TEST_F(DecryptFailure, WrongPasswordFailsOnPadding) {
    // This pair of text and key happens to leave invalid padding; another wrong key could by
    // chance leave a valid one, so keep the two values together.
    const Decrypted got = decrypt("5FSgYS/kXOAu+FhLH2rZDQ==", "key");
    EXPECT_EQ(got.text, "");
    EXPECT_EQ(got.told, std::vector<bool>{false});
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "Decode Exception: Cipher text padding is invalid");
}

TEST_F(DecryptFailure, NetworkMessageFailureIsAnErrorWithoutSpaceAfterTheColon) {
    // Twelve characters pass the length check, so the alphabet check is the one reported.
    EXPECT_EQ(Encryption::DecryptNetworkMessage("not_base64!!", GAME_KEY), "");
    const auto lines = log.entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[0].message, "Decode Exception:Base64 text contains a character outside the alphabet");
}

TEST_F(DecryptFailure, LogNeverShowsThePasswordOrTheInput) {
    const std::string password = "s3cret-pass";
    // Both forms fail on this text and log in their own way, so both run before the log is
    // searched. The password and the input are spelled differently, so a match tells which one was
    // written.
    Encryption::Decrypt("secret-input-text", password);
    Encryption::DecryptNetworkMessage("secret-input-text", password);
    for (const auto& line : log.entries()) {
        EXPECT_EQ(line.message.find("s3cret"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("secret-input"), std::string::npos) << line.message;
    }
}

}  // namespace
