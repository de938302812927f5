/*
 * Makes a uniquely named folder below the system's temporary directory, writes test files into it
 * and deletes the whole tree again in the destructor. Both write overloads end in the same binary
 * write, and readFile hands the bytes back without any newline conversion.
 */
#include "common/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

namespace corvisto::testing {

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
    // afterwards holds the real folder name.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvisto-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a temporary folder";
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::write(std::string_view relativePath,
                                     std::string_view contents) const {
    const auto target = m_path / relativePath;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return target;
}

std::filesystem::path TempDir::write(std::string_view relativePath,
                                     const ByteVector& contents) const {
    return write(relativePath,
                 std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace corvisto::testing
