/*
 * Collects the host's numeric addresses, picks one IPv4 address from them and hands the result
 * over through a Lookup. Names are resolved before interfaces are listed, and FirstIPv4 depends on
 * that order because it returns the first match it meets. LookUpAsync and LookUpNow share run,
 * which turns either outcome, an address or an exception's text, into one finish call. The Lookup
 * is the only state shared between threads: its mutex guards the two strings and its atomic flag
 * announces them.
 */
#include "ads/cross_promotion/ip_manager.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vekora::CrossPromotion {
namespace {

// The buffer starts zeroed, so a family other than IPv4 or IPv6, such as a link-layer entry from
// getifaddrs, gives an empty string, which addOnce drops.
std::string numericText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    }
    return text;
}

void addOnce(std::vector<std::string>& out, std::string address) {
    if (!address.empty() && std::find(out.begin(), out.end(), address) == out.end()) out.push_back(std::move(address));
}

void addHostNameAddresses(std::vector<std::string>& out) {
    char name[256] = {};
    // One byte is held back so that the zeroed last byte still ends the name if it is cut short.
    if (gethostname(name, sizeof name - 1) != 0) return;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type stops getaddrinfo from repeating each address for every type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return;
    for (addrinfo* a = found; a; a = a->ai_next) addOnce(out, numericText(a->ai_addr));
    freeaddrinfo(found);
}

void addInterfaceAddresses(std::vector<std::string>& out) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return;
    for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr.
        if (i->ifa_addr) addOnce(out, numericText(i->ifa_addr));
    }
    freeifaddrs(interfaces);
}

bool isIPv4(const std::string& address) {
    in_addr parsed{};
    return inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

bool isLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0;
}

}  // namespace

std::vector<std::string> IPManager::HostAddresses() {
    std::vector<std::string> out;
    addHostNameAddresses(out);
    addInterfaceAddresses(out);
    return out;
}

std::string IPManager::FirstIPv4(const std::vector<std::string>& addresses) {
    std::string loopback;
    for (const std::string& a : addresses) {
        if (!isIPv4(a)) continue;
        if (!isLoopback(a)) return a;
        // Only the first loopback address is kept, and it is used only if the loop ends without a
        // better one.
        if (loopback.empty()) loopback = a;
    }
    if (loopback.empty()) throw std::runtime_error(kNoIPv4Error);
    return loopback;
}

std::string IPManager::GetLocalIPAddress() {
    return FirstIPv4(HostAddresses());
}

std::string IPManager::Lookup::address() const {
    std::lock_guard lock(mutex_);
    return address_;
}

std::string IPManager::Lookup::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void IPManager::Lookup::finish(std::string address, std::string error) {
    {
        std::lock_guard lock(mutex_);
        address_ = std::move(address);
        error_ = std::move(error);
    }
    // The flag is set after both strings are stored. Its release pairs with the acquire in done(),
    // so a reader that sees true also sees the final strings.
    done_.store(true, std::memory_order_release);
}

namespace {

// An empty source counts as an empty list and so ends as kNoIPv4Error. Lookup::finish is private
// to IPManager, so its members pass it in as a pointer.
void run(IPManager::Lookup& lookup, const IPManager::AddressSource& source,
         void (IPManager::Lookup::*finish)(std::string, std::string)) {
    try {
        (lookup.*finish)(IPManager::FirstIPv4(source ? source() : std::vector<std::string>{}), "");
    } catch (const std::exception& e) {
        (lookup.*finish)("", e.what());
    }
}

}  // namespace

std::shared_ptr<IPManager::Lookup> IPManager::LookUpAsync(AddressSource source) {
    auto lookup = std::make_shared<Lookup>();
    // The thread holds its own shared_ptr, so a caller may drop the lookup before it finishes.
    std::thread([lookup, source = std::move(source)] { run(*lookup, source, &Lookup::finish); }).detach();
    return lookup;
}

std::shared_ptr<IPManager::Lookup> IPManager::LookUpNow(const AddressSource& source) {
    auto lookup = std::make_shared<Lookup>();
    run(*lookup, source, &Lookup::finish);
    return lookup;
}

}  // namespace Vekora::CrossPromotion
