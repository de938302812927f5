// A private temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/Bytes.h"

namespace corvisto::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    /// Writes a file below the folder (creating parent folders) and returns its path.
    std::filesystem::path write(std::string_view relativePath, std::string_view contents) const;
    std::filesystem::path write(std::string_view relativePath, const ByteVector& contents) const;

private:
    std::filesystem::path m_path;
};

/// The whole file as text; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace corvisto::testing
