// The stored files of one mockup, looked up once, for work that runs after the editor that
// owns the image cache may be gone.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "catalogue/Mockup.h"
#include "platform/ImageSource.h"

namespace corvisto {

/// The files of every layer and colour variation of a mockup as `images` stores them at the
/// moment it is made. Safe to read from any thread; owns everything it answers with.
class ResolvedImages final : public ImageSource {
public:
    ResolvedImages(const Mockup& mockup, const ImageSource& images);

    bool hasEntry(const std::string& key) const override;
    std::optional<std::filesystem::path> diskPath(const std::string& key) const override;

private:
    std::map<std::string, std::filesystem::path> m_paths;
};

}  // namespace corvisto
