/*
 * Opens the files of the given keys once and afterwards answers for them with paths to the open
 * descriptors, passing other keys on to the wrapped source.
 */
#include "platform/HeldImageSource.h"

#include <fcntl.h>
#include <unistd.h>

namespace corvisto {
namespace {

// Valid in this process only, and while the descriptor is open. Opening it gives the reader its
// own file position.
std::filesystem::path descriptorPath(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

}  // namespace

HeldImageSource::HeldImageSource(const ImageSource& source, const std::vector<std::string>& keys)
    : m_source(source) {
    for (const std::string& key : keys) {
        // A repeated key must not be opened again: emplace would keep the first descriptor and the
        // second would leak.
        if (m_descriptors.contains(key)) {
            continue;
        }
        const auto path = source.diskPath(key);
        const int descriptor = path ? ::open(path->c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (descriptor < 0) {
            m_missing.push_back(key);
            continue;
        }
        m_descriptors.emplace(key, descriptor);
    }
}

HeldImageSource::~HeldImageSource() {
    for (const auto& [key, descriptor] : m_descriptors) {
        ::close(descriptor);
    }
}

bool HeldImageSource::hasEntry(const std::string& key) const {
    return m_descriptors.contains(key) || m_source.hasEntry(key);
}

std::optional<std::filesystem::path> HeldImageSource::diskPath(const std::string& key) const {
    if (const auto held = m_descriptors.find(key); held != m_descriptors.end()) {
        return descriptorPath(held->second);
    }
    return m_source.diskPath(key);
}

}  // namespace corvisto
