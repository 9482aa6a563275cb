// The device's local IPv4 address, which the cross-promotion plugin is activated with. The lookup
// of the host's own name can wait on a name service, so the helper runs it off the main thread
// (LookUpAsync) and polls it once per frame.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vekora::CrossPromotion {

class IPManager final {
public:
    static constexpr const char* kNoIPv4Error = "No network adapters with an IPv4 address in the system!";

    // The host's addresses in numeric text, in lookup order: those its own name resolves to, then
    // those of its network interfaces (a host name often resolves to a loopback address only).
    using AddressSource = std::function<std::vector<std::string>()>;
    static std::vector<std::string> HostAddresses();

    // The first non-loopback IPv4 address in order, else the first loopback one; throws
    // std::runtime_error(kNoIPv4Error) when there is no IPv4 address at all.
    static std::string FirstIPv4(const std::vector<std::string>& addresses);
    // FirstIPv4 of the host's addresses. Blocks while the name is looked up.
    static std::string GetLocalIPAddress();

    // A lookup running on a worker thread; the main thread polls done() and then reads it.
    class Lookup final {
    public:
        bool done() const { return done_.load(std::memory_order_acquire); }
        // Once done: the address, or empty with error() set.
        std::string address() const;
        std::string error() const;

    private:
        friend class IPManager;
        void finish(std::string address, std::string error);
        mutable std::mutex mutex_;
        std::string address_;
        std::string error_;
        std::atomic<bool> done_{false};
    };
    // Starts FirstIPv4(source()) on a worker thread; the thread keeps only the lookup alive.
    static std::shared_ptr<Lookup> LookUpAsync(AddressSource source = HostAddresses);
    // The same lookup done on the calling thread (for sources that answer at once).
    static std::shared_ptr<Lookup> LookUpNow(const AddressSource& source);
};

}  // namespace Vekora::CrossPromotion
