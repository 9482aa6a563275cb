// splashcanvas-tool crypt: the stored-text encryption from the command line, for checking stored
// data by hand and against other implementations of the same cipher.
#include "app/tool/command_registry.h"
#include "engine/core/log.h"
#include "engine/io/file_access.h"
#include "utils/encryption.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

using utils::Encryption;

struct CryptOptions {
    std::string mode;
    std::optional<std::string> key;
    std::string keyFile;
    bool keyFromInput = false;
    bool json = false;
};

// Texts of ours are small; a stream without end (a device) stops here.
constexpr std::size_t kInputLimit = 64u << 20;

// The outcome of one run: the result text, or the one-line reason it failed.
struct Outcome {
    std::optional<std::string> result;
    std::string error;
};

// Standard input up to the limit; beyond it, nothing.
std::optional<std::string> readStandardInput() {
    std::string text;
    char buffer[64 * 1024];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        if (text.size() > kInputLimit) return std::nullopt;
    }
    return text;
}

// A key as a file or a first line holds it: one line end at its end is not part of it.
std::string withoutLineEnd(std::string key) {
    if (!key.empty() && key.back() == '\n') key.pop_back();
    if (!key.empty() && key.back() == '\r') key.pop_back();
    return key;
}

// The key and the text to work on, or the one-line reason they cannot be had.
struct Input {
    std::string key;
    std::string text;
    std::string error;
};

Input readInput(const CryptOptions& options) {
    Input in;
    auto text = readStandardInput();
    if (!text) return {{}, {}, "the input is larger than " + std::to_string(kInputLimit) + " bytes"};
    in.text = std::move(*text);
    if (options.keyFromInput) {
        const auto end = in.text.find('\n');
        if (end == std::string::npos) return {{}, {}, "--key-stdin: the input has no key line"};
        in.key = withoutLineEnd(in.text.substr(0, end + 1));
        in.text.erase(0, end + 1);
    } else if (!options.keyFile.empty()) {
        std::string why;
        const auto key = engine::FileAccess::readText(options.keyFile, &why, 64 * 1024);
        if (!key) return {{}, {}, "--key-file: " + why};
        in.key = withoutLineEnd(*key);
    } else {
        in.key = options.key ? *options.key : Encryption::GameKey();
    }
    return in;
}

// Runs a decryption with the engine log held back from stderr, keeping its last line: the tool
// reports that line itself, once, as its reason.
template <typename Fn>
Outcome withCapturedLog(Fn&& run) {
    std::string lastLine;
    const int id = engine::Log::addListener([&](const engine::LogEntry& e) { lastLine = e.message; });
    engine::Log::setStderr(false);
    Outcome outcome = run();
    engine::Log::setStderr(std::getenv("SPLASHCANVAS_QUIET_LOG") == nullptr);
    engine::Log::removeListener(id);
    if (!outcome.result && outcome.error.empty()) outcome.error = lastLine;
    return outcome;
}

Outcome runMode(const std::string& mode, const std::string& key, const std::string& text) {
    if (mode == "encrypt") return {Encryption::Encrypt(text, key), {}};
    if (mode == "encrypt-checksum") return {Encryption::EncryptWithChecksum(text, key), {}};
    if (mode == "md5") return {Encryption::GetMD5Hash(text), {}};
    if (mode == "decrypt") {
        return withCapturedLog([&] {
            bool ok = false;
            std::string plain = Encryption::Decrypt(text, key, [&](bool r) { ok = r; });
            return ok ? Outcome{std::move(plain), {}} : Outcome{};
        });
    }
    return withCapturedLog([&] {
        std::optional<std::string> plain;
        if (Encryption::DecryptWithChecksum(text, key, plain)) return Outcome{std::move(plain), {}};
        // A decryption failure has already been logged; otherwise the content was wrong.
        return Outcome{};
    });
}

int report(const CryptOptions& options, const Outcome& outcome) {
    const bool decrypting = options.mode == "decrypt" || options.mode == "decrypt-checksum";
    std::string error = outcome.error;
    if (!outcome.result && error.empty()) error = "The text has no matching checksum";
    if (options.json) {
        nlohmann::json doc;
        if (outcome.result) {
            doc["result"] = *outcome.result;
        } else {
            doc["error"] = error;
        }
        std::cout << doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else if (outcome.result) {
        // Plain text goes out exactly as decrypted; encodings and digests get a closing newline.
        std::cout << *outcome.result;
        if (!decrypting) std::cout << '\n';
    } else {
        std::cerr << error << '\n';
    }
    return outcome.result ? 0 : 1;
}

std::function<int()> setupCrypt(CLI::App& sub) {
    auto options = std::make_shared<CryptOptions>();
    sub.add_option("mode", options->mode,
                   "encrypt | decrypt | encrypt-checksum | decrypt-checksum | md5; the text is read from "
                   "standard input exactly as given (no newline is removed)")
        ->required()
        ->check(CLI::IsMember({"encrypt", "decrypt", "encrypt-checksum", "decrypt-checksum", "md5"}));
    auto* key =
        sub.add_option("--key", options->key,
                       "password (default: the game key, from SPLASHCANVAS_GAME_KEY or the shipped value). "
                       "A password on the command line is visible to other users in the process list: "
                       "prefer --key-file or --key-stdin");
    auto* keyFile = sub.add_option("--key-file", options->keyFile,
                                   "read the password from this file (one line end removed)");
    auto* keyStdin =
        sub.add_flag("--key-stdin", options->keyFromInput,
                     "read the password from the first line of standard input; the text follows it");
    key->excludes(keyFile)->excludes(keyStdin);
    keyFile->excludes(keyStdin);
    sub.add_flag("--json", options->json, R"(write {"result": ...} or {"error": ...} to standard output)");
    sub.footer(
        "Decryption failures exit with status 1 and their reason. Without --json the decrypted text is "
        "written without an added newline.");
    return [options] {
        const Input in = readInput(*options);
        if (!in.error.empty()) return report(*options, Outcome{std::nullopt, in.error});
        return report(*options, runMode(options->mode, in.key, in.text));
    };
}

const sctool::CommandRegistration registration{"crypt", "Encrypt, decrypt or hash stored text", setupCrypt};

}  // namespace
