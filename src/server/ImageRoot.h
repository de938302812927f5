// The folder whose image files the server hands out, and the one safe way into it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace corvisto {

/// An open image file below the root, ready to be sent. Owns its descriptor; move-only.
class ServedFile {
public:
    ServedFile(int descriptor, std::uint64_t size, std::chrono::system_clock::time_point modified,
               std::string_view contentType);
    ~ServedFile();
    ServedFile(ServedFile&& other) noexcept;
    ServedFile& operator=(ServedFile&&) = delete;
    ServedFile(const ServedFile&) = delete;
    ServedFile& operator=(const ServedFile&) = delete;

    int descriptor() const { return m_descriptor; }
    std::uint64_t size() const { return m_size; }
    std::chrono::system_clock::time_point modified() const { return m_modified; }
    std::string_view contentType() const { return m_contentType; }

private:
    int m_descriptor = -1;
    std::uint64_t m_size = 0;
    std::chrono::system_clock::time_point m_modified;
    std::string_view m_contentType;
};

/// The content type served for a file name, by its extension (any case); nothing for files
/// that are not images. Only raster formats: SVG could carry scripts.
std::optional<std::string_view> imageContentType(const std::filesystem::path& name);

/// The served folder. Thread-safe: it holds only the canonical root path.
class ImageRoot {
public:
    /// The root folder, canonicalised; fails when it is missing or not a folder.
    [[nodiscard]] static Result<ImageRoot> open(const std::filesystem::path& root);

    const std::filesystem::path& path() const { return m_root; }

    /// Opens the file that a decoded request path ("/images/frame.png") names. Nothing when
    /// any segment is empty or starts with "." (which covers ".." and hidden files), when the
    /// real path after following symbolic links leaves the root or passes through a hidden
    /// name, or when it is not a regular image file.
    std::optional<ServedFile> find(std::string_view requestPath) const;

private:
    explicit ImageRoot(std::filesystem::path root) : m_root(std::move(root)) {}

    std::filesystem::path m_root;
};

}  // namespace corvisto
