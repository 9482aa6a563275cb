// File storage under the application's writable folder, and the optional encryption of stored
// text with the game password. Main thread only, except SaveFileOtherThread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace utils {

// Paths are names inside the writable folder unless `isAbsolutePath` says otherwise. A name that
// would leave the folder (an absolute path, a ".." component) is refused with a log line, and the
// operation fails as for an empty path. File-system errors other than a missing file (no
// permission, a full disk) throw (std::filesystem::filesystem_error or std::runtime_error).
class FileUtilities final {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Whether EncodeData and DecodeData encrypt and decrypt; when false they pass text through.
    static inline std::atomic<bool> IS_ENCYPT_GAME{true};
    // The password of EncodeData and DecodeData: the configured game key (Encryption::GameKey).
    static std::string ENCYPT_GAME_KEY();

    static std::string GetWritableFolder();
    // Writable folder + "/" + the name; "" for a refused name.
    static std::string GetWritablePath(std::string_view relativeFilePath);
    // Creates the folder (and those above it) inside the writable folder; false for a refused name.
    static bool CreateDirectory(std::string_view folder);

    // The file's bytes, or none for an empty path or a missing file.
    static std::optional<Bytes> LoadFile(std::string_view filePath, bool isAbsolutePath = false);
    // Full paths of the files (not folders, not recursive) in the folder, sorted; none for an
    // empty path or a missing folder.
    static std::optional<std::vector<std::string>> GetFiles(std::string_view directoryPath,
                                                            bool isAbsolutePath = false);
    // Whether the file exists; creates its parent folder when that is missing.
    static bool IsFileExist(std::string_view filePath, bool isAbsolutePath = false);
    // Writes the bytes, replacing any file there atomically (a crash leaves the old file or the
    // new one, never a part), creating the parent folder if needed; returns the full path, or
    // none for an empty path. `isSaveResource` has no effect.
    static std::optional<std::string> SaveFile(std::span<const std::uint8_t> bytes, std::string_view filePath,
                                               bool isAbsolutePath = false, bool isSaveResource = false);
    // SaveFile with an absolute path. Never asks the engine for anything, so safe on any thread.
    static std::optional<std::string> SaveFileOtherThread(std::span<const std::uint8_t> bytes,
                                                          std::string_view filePath);
    // Deletes the file; true when there was one.
    static bool DeleteFile(std::string_view filePath, bool isAbsolutePath = false);

    // Encrypted with the game password while IS_ENCYPT_GAME holds, else unchanged.
    static std::string EncodeData(std::string_view rawText);
    // Decrypted with the game password while IS_ENCYPT_GAME holds. Text that does not decrypt is
    // returned unchanged (after the decryption's warning), so data stored before encryption was
    // switched on still reads back.
    static std::string DecodeData(std::string_view encodeText);
};

}  // namespace utils
