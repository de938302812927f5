// Pictures a render has begun with, held open so that clearing the cache cannot take them away.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ImageSource.h"

namespace corvisto {

/// Another source with some of its entries held open: each held entry stays readable for the
/// life of this object even when its file is removed meanwhile (`corvisto cache clear` during a
/// render), because its file is read through the descriptor opened here. Keys that are not
/// held, or could not be opened, are looked up in the other source. Linux only (it reads
/// through /proc/self/fd). Safe for concurrent use; the other source must outlive it.
class HeldImageSource final : public ImageSource {
public:
    HeldImageSource(const ImageSource& source, const std::vector<std::string>& keys);
    ~HeldImageSource() override;
    HeldImageSource(const HeldImageSource&) = delete;
    HeldImageSource& operator=(const HeldImageSource&) = delete;

    bool hasEntry(const std::string& key) const override;
    std::optional<std::filesystem::path> diskPath(const std::string& key) const override;

    /// The keys given at construction whose entries could not be held.
    const std::vector<std::string>& missing() const { return m_missing; }

private:
    const ImageSource& m_source;
    std::map<std::string, int> m_descriptors;  // written only by the constructor
    std::vector<std::string> m_missing;
};

}  // namespace corvisto
