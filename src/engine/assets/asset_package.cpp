/*
 * Reads a tar archive held in memory into named byte blocks and hands them out raw, as textures or
 * as audio clips. fromBytes walks the 512-byte headers, checks each one and copies the bodies of
 * regular files, so the package doesn't need the input afterwards. The texture and clip loaders
 * decode on first request and share the result through a cache by name. unload ends this: it
 * empties the members and both caches, after which the loaders return nothing.
 */
#include "engine/assets/asset_package.h"

#include <stdexcept>

namespace engine {
namespace {

constexpr std::size_t kBlock = 512;
// Member count and total size are bounded, so a hostile archive cannot make us take much more
// memory than its own bytes.
constexpr std::size_t kMaxMembers = 4096;

// Stops at the first zero byte or at `length`, because a name that fills its field has no
// terminator.
std::string field(std::span<const std::uint8_t> header, std::size_t offset, std::size_t length) {
    std::string out;
    for (std::size_t i = offset; i < offset + length && header[i] != 0; ++i)
        out.push_back(static_cast<char>(header[i]));
    return out;
}

// Skips leading spaces and zero bytes, then ends at the first one after a digit: "0000644" and a
// zero byte give 420. A blank field gives 0; any other character gives nullopt.
std::optional<std::uint64_t> octal(std::span<const std::uint8_t> header, std::size_t offset,
                                   std::size_t length) {
    std::uint64_t value = 0;
    bool any = false;
    for (std::size_t i = offset; i < offset + length; ++i) {
        const char c = static_cast<char>(header[i]);
        if (c == 0 || c == ' ') {
            if (any) break;
            continue;
        }
        if (c < '0' || c > '7') return std::nullopt;
        value = value * 8 + static_cast<std::uint64_t>(c - '0');
        any = true;
        // Checked after each digit, so the value can't overflow however long the field is.
        if (value > (std::uint64_t{1} << 40)) return std::nullopt;
    }
    return value;
}

bool checksumMatches(std::span<const std::uint8_t> header) {
    const auto stored = octal(header, 148, 8);
    if (!stored) return false;
    std::uint64_t sum = 0;
    // The checksum's own eight bytes count as spaces, since the sum was taken before it was filled
    // in.
    for (std::size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : header[i];
    return sum == *stored;
}

bool allZero(std::span<const std::uint8_t> block) {
    for (std::uint8_t b : block) {
        if (b != 0) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AssetPackage> AssetPackage::fromBytes(std::span<const std::uint8_t> bytes,
                                                      std::string& error) {
    auto package = std::make_shared<AssetPackage>();
    std::size_t at = 0;
    while (at + kBlock <= bytes.size()) {
        const auto header = bytes.subspan(at, kBlock);
        // Must come before the checksum test: a zero block sums to 256 (eight spaces) but stores
        // 0, so it would be reported as damage.
        if (allZero(header)) break;
        if (!checksumMatches(header)) {
            error = "damaged archive header at byte " + std::to_string(at);
            return nullptr;
        }
        const auto size = octal(header, 124, 12);
        // The loop condition keeps this subtraction from wrapping below zero.
        if (!size || *size > bytes.size() - at - kBlock) {
            error = "archive member runs past the end";
            return nullptr;
        }
        const char type = static_cast<char>(header[156]);
        std::string name = field(header, 0, 100);
        if (field(header, 257, 5) == "ustar") {
            const std::string prefix = field(header, 345, 155);
            if (!prefix.empty()) name = prefix + "/" + name;
        }
        if ((type == '0' || type == '\0') && !name.empty()) {
            if (package->members_.size() >= kMaxMembers) {
                error = "archive has too many members";
                return nullptr;
            }
            const auto body = bytes.subspan(at + kBlock, static_cast<std::size_t>(*size));
            // A repeated name keeps its first place in the order, while the later body replaces
            // the earlier one.
            if (!package->members_.contains(name)) package->order_.push_back(name);
            package->members_[name].assign(body.begin(), body.end());
        }
        // Bodies are padded to whole blocks: 513 bytes advance by 512 + 1024, an empty body by 512
        // alone. Skipped member types advance the same way.
        at += kBlock + (static_cast<std::size_t>(*size) + kBlock - 1) / kBlock * kBlock;
    }
    if (package->members_.empty()) {
        error = "not an archive";
        return nullptr;
    }
    return package;
}

std::vector<std::string> AssetPackage::names() const {
    return order_;
}

std::optional<std::vector<std::uint8_t>> AssetPackage::loadBytes(const std::string& name) const {
    if (!loaded_) return std::nullopt;
    auto it = members_.find(name);
    if (it == members_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<Texture2D> AssetPackage::loadTexture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    const auto bytes = loadBytes(name);
    if (!bytes) return nullptr;
    auto decoded = Texture2D::loadImageFromMemory(*bytes);
    // A failure isn't cached, so the next request decodes again.
    if (!decoded) return nullptr;
    auto texture = std::make_shared<Texture2D>(std::move(*decoded));
    textures_.emplace(name, texture);
    return texture;
}

std::shared_ptr<AudioClip> AssetPackage::loadAudioClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const auto bytes = loadBytes(name);
    if (!bytes) return nullptr;
    auto clip = AudioClip::decode(*bytes, name);
    if (clip) clips_.emplace(name, clip);
    return clip;
}

void AssetPackage::unload(bool unloadAllLoadedObjects) {
    if (!loaded_) throw std::logic_error("asset package already unloaded");
    loaded_ = false;
    members_.clear();
    if (unloadAllLoadedObjects) {
        // Overwrites the shared object itself, so everyone still holding the texture sees a 1x1
        // one. Without the flag, holders keep their textures intact.
        for (auto& [name, texture] : textures_) *texture = Texture2D(1, 1, TextureFormat::RGBA32, false);
    }
    textures_.clear();
    clips_.clear();
}

}  // namespace engine
