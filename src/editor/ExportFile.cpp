// Export files live in a folder only the user can read and are replaced whole, so another user
// can neither read a picture nor swap the file before it is shared.
#include "editor/ExportFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"
#include "render/ImageEncoding.h"

namespace corvisto {

std::string exportFileName(bool transparent) {
    return transparent ? "mockup.png" : "mockup.jpg";
}

// Two decimals are kept even when they are zeros: 1.5 gives "1.50 seconds".
std::string exportDurationText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f seconds", seconds);
    return text;
}

std::filesystem::path defaultExportFolder() {
    // A variable that is set but empty counts as unset; otherwise the path would be relative to
    // the working directory.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        return std::filesystem::path(runtime) / "corvisto-export";
    }
    return userCacheFolder() / "export";
}

Result<void> preparePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // An existing folder is no error here, so its type, owner and mode still have to be checked
    // below.
    std::filesystem::create_directories(folder, error);
    if (error) {
        return tl::unexpected(fileError(error.value(), "create", folder));
    }
    struct stat status {};
    // lstat describes a symbolic link itself instead of its target, so a link to a folder fails
    // the S_ISDIR test.
    if (::lstat(folder.c_str(), &status) != 0) {
        return tl::unexpected(fileError(errno, "inspect", folder));
    }
    // No system call has failed at this point, so EPERM is supplied as the error code. The owner
    // is checked before the mode is changed.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        return tl::unexpected(fileError(EPERM, "use as a private folder", folder));
    }
    // The mask keeps the permission bits alone: a folder at 0755 is narrowed, one at 0700 needs no
    // chmod.
    if ((status.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        return tl::unexpected(fileError(errno, "make private", folder));
    }
    return {};
}

Result<std::filesystem::path> writeExportFile(const Raster& raster, bool transparent,
                                              const std::filesystem::path& folder) {
    // The folder comes first, so an unusable one is reported before time goes into encoding.
    if (auto prepared = preparePrivateFolder(folder); !prepared) {
        return tl::unexpected(prepared.error());
    }
    // The same flag picks the encoder and the file name, which keeps contents and suffix in step.
    const auto encoded = transparent ? encodePng(raster) : encodeJpeg(raster);
    const auto target = folder / exportFileName(transparent);
    if (!encoded) {
        return tl::unexpected(
            Error(ErrorKind::Internal, kCorvistoDomain, 0, "the picture could not be encoded"));
    }
    if (auto written = writeFileAtomically(target, *encoded, SyncToDisk::No); !written) {
        return tl::unexpected(written.error());
    }
    return target;
}

}  // namespace corvisto
