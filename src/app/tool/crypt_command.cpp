// splashcanvas-tool crypt: the stored-text encryption from the command line, for checking stored
// data by hand and against other implementations of the same cipher.
#include "app/tool/command_registry.h"
#include "engine/core/log.h"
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
    bool json = false;
};

// The outcome of one run: the result text, or the one-line reason it failed.
struct Outcome {
    std::optional<std::string> result;
    std::string error;
};

std::string readStandardInput() {
    std::cin >> std::noskipws;
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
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
    sub.add_option("--key", options->key,
                   "password (default: the game key, from SPLASHCANVAS_GAME_KEY or the shipped value)");
    sub.add_flag("--json", options->json, R"(write {"result": ...} or {"error": ...} to standard output)");
    sub.footer(
        "Decryption failures exit with status 1 and their reason. Without --json the decrypted text is "
        "written without an added newline.");
    return [options] {
        const std::string key = options->key ? *options->key : Encryption::GameKey();
        return report(*options, runMode(options->mode, key, readStandardInput()));
    };
}

const sctool::CommandRegistration registration{"crypt", "Encrypt, decrypt or hash stored text", setupCrypt};

}  // namespace
