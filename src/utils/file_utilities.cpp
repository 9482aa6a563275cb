/*
 * Turns names given by callers into paths and loads, lists, saves and deletes files through them.
 * A name is checked and placed under the writable folder first; a refused one yields no path, and
 * the caller returns its failure value without touching the disk. SaveFile and SaveFileOtherThread
 * share one helper for the write itself and differ in how they reach a path. EncodeData and
 * DecodeData touch no files: they convert text with the game password, so a caller encodes before
 * saving and decodes after loading.
 */
#include "utils/file_utilities.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/io/file_access.h"
#include "utils/encryption.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace utils {
namespace {

namespace fs = std::filesystem;

// Names from callers stay inside the writable folder: no root, no way up.
bool escapesFolder(std::string_view name) {
    const fs::path path(name);
    // A leading slash is enough to count as a root, so "/saves/a" is refused even though the join
    // below would have put it inside the folder.
    if (path.has_root_path()) return true;
    // Whole components are compared: "a/../b" is refused although it ends inside the folder, while
    // a file called "notes..txt" passes.
    return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

std::optional<fs::path> underWritableFolder(std::string_view name) {
    if (escapesFolder(name)) {
        engine::Log::error(engine::concat("FileUtilities - Path outside the writable folder: ", name));
        return std::nullopt;
    }
    // With "/data" as the folder, "saves/a.txt" becomes "/data/saves/a.txt". An empty name passes
    // the check and gives "/data/", the folder itself, which is why resolve turns empty names away
    // beforehand.
    return fs::path(FileUtilities::GetWritableFolder() + "/" + std::string(name));
}

// The path a caller means, or none for an empty or refused one.
std::optional<fs::path> resolve(std::string_view path, bool isAbsolutePath) {
    if (path.empty()) return std::nullopt;
    if (isAbsolutePath) return fs::path(path);
    return underWritableFolder(path);
}

void createParentFolder(const fs::path& file) {
    const fs::path parent = file.parent_path();
    // A bare file name has an empty parent path, and then there is no folder to create.
    if (!parent.empty() && !fs::exists(parent)) fs::create_directories(parent);
}

// The parent folder comes first so that the write has a place to go. A failed write throws with
// the text that replaceAtomically reported, so a returned path means the bytes were written.
std::optional<std::string> save(std::span<const std::uint8_t> bytes, const fs::path& path) {
    createParentFolder(path);
    std::string error;
    if (!engine::FileAccess::replaceAtomically(path, bytes, &error)) throw std::runtime_error(error);
    return path.string();
}

}  // namespace

// Asked anew on each call, so a password changed through SetGameKey applies from the next
// EncodeData or DecodeData.
std::string FileUtilities::ENCYPT_GAME_KEY() {
    return Encryption::GameKey();
}

std::string FileUtilities::GetWritableFolder() {
    return engine::Application::persistentDataPath().string();
}

// Only computes the path; neither the file nor its folders are created.
std::string FileUtilities::GetWritablePath(std::string_view relativeFilePath) {
    const std::optional<fs::path> path = underWritableFolder(relativeFilePath);
    return path ? path->string() : std::string();
}

bool FileUtilities::CreateDirectory(std::string_view folder) {
    const std::optional<fs::path> path = underWritableFolder(folder);
    if (!path) return false;
    // A path that exists already counts as success, so the call can be repeated.
    if (!fs::exists(*path)) fs::create_directories(*path);
    return true;
}

std::optional<FileUtilities::Bytes> FileUtilities::LoadFile(std::string_view filePath, bool isAbsolutePath) {
    const std::optional<fs::path> path = resolve(filePath, isAbsolutePath);
    // A folder is no regular file and gives none, just as a missing file does. Once this check has
    // passed, a failed read throws instead, so callers can tell "not there" from "there but
    // unreadable".
    if (!path || !fs::is_regular_file(*path)) return std::nullopt;
    std::string error;
    std::optional<Bytes> bytes = engine::FileAccess::readBytes(*path, &error);
    if (!bytes) throw std::runtime_error(error);
    return bytes;
}

std::optional<std::vector<std::string>> FileUtilities::GetFiles(std::string_view directoryPath,
                                                                bool isAbsolutePath) {
    const std::optional<fs::path> path = resolve(directoryPath, isAbsolutePath);
    if (!path || !fs::is_directory(*path)) return std::nullopt;
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(*path)) {
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
    // Directory iteration has no specified order; sorting makes the result the same from one call
    // to the next.
    std::sort(files.begin(), files.end());
    return files;
}

bool FileUtilities::IsFileExist(std::string_view filePath, bool isAbsolutePath) {
    const std::optional<fs::path> path = resolve(filePath, isAbsolutePath);
    if (!path) return false;
    createParentFolder(*path);
    return fs::is_regular_file(*path);
}

std::optional<std::string> FileUtilities::SaveFile(std::span<const std::uint8_t> bytes,
                                                   std::string_view filePath, bool isAbsolutePath,
                                                   bool /*isSaveResource*/) {
    const std::optional<fs::path> path = resolve(filePath, isAbsolutePath);
    if (!path) return std::nullopt;
    return save(bytes, *path);
}

// Goes straight to save, without resolve, because placing a name under the writable folder asks
// the application for that folder. The path must therefore be complete already; the main thread
// can obtain it from GetWritablePath and hand it over.
std::optional<std::string> FileUtilities::SaveFileOtherThread(std::span<const std::uint8_t> bytes,
                                                              std::string_view filePath) {
    if (filePath.empty()) return std::nullopt;
    return save(bytes, fs::path(filePath));
}

bool FileUtilities::DeleteFile(std::string_view filePath, bool isAbsolutePath) {
    const std::optional<fs::path> path = resolve(filePath, isAbsolutePath);
    // fs::remove would also delete an empty folder, so anything but a regular file is turned away
    // first.
    if (!path || !fs::is_regular_file(*path)) return false;
    return fs::remove(*path);
}

std::string FileUtilities::EncodeData(std::string_view rawText) {
    if (!IS_ENCYPT_GAME) return std::string(rawText);
    return Encryption::Encrypt(rawText, ENCYPT_GAME_KEY());
}

std::string FileUtilities::DecodeData(std::string_view encodeText) {
    if (!IS_ENCYPT_GAME) return std::string(encodeText);
    // Decrypt returns "" on failure, which an empty plain text would look like too, so the
    // callback's flag decides and not the string. It starts as false, so the input comes back
    // unchanged unless success was reported.
    bool decrypted = false;
    std::string plain = Encryption::Decrypt(encodeText, ENCYPT_GAME_KEY(), [&](bool ok) { decrypted = ok; });
    return decrypted ? plain : std::string(encodeText);
}

}  // namespace utils
