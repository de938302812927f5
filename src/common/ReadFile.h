// Reading a whole local file into memory, with an error that says which file and why.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "common/Bytes.h"
#include "common/Result.h"

namespace corvisto {

/// The bytes of a regular file. Anything else (a folder, a device, a pipe) is refused, so a
/// path from a document can never make us read forever. On failure the Error has domain
/// "file", the errno value as code and the message "cannot read PATH: REASON".
[[nodiscard]] inline Result<ByteVector> readFileContents(const std::filesystem::path& path) {
    const auto failure = [&](int errnoValue) {
        return fail(kindOfErrno(errnoValue), kFileDomain, errnoValue,
                    "cannot read " + path.string() + ": " + std::strerror(errnoValue));
    };
    std::error_code statusError;
    const auto status = std::filesystem::status(path, statusError);
    if (statusError) {
        return failure(statusError.value());
    }
    if (!std::filesystem::is_regular_file(status)) {
        return failure(std::filesystem::is_directory(status) ? EISDIR : EINVAL);
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        return failure(errno);
    }
    ByteVector bytes;
    std::uint8_t buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    if (std::ferror(file.get())) {
        return failure(errno != 0 ? errno : EIO);
    }
    return bytes;
}

}  // namespace corvisto
