/*
 * Replaces files so that a reader finds either the old content or the whole new one. The public
 * write functions end in writeWithMode, which fills a temporary file beside the target, sets its
 * mode, optionally syncs it, closes it and only then renames it over the target. TemporaryFile
 * owns the descriptor and the name until the rename has succeeded, so an early return removes the
 * unfinished file. writeOutputFile differs in resolving symbolic links first and in choosing the
 * permission bits.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace corvisto {
namespace {

// Shared by writeWithMode, which puts it in the name, and isTemporaryFileName, which looks for it.
// For a target a.png the name is ".a.png.tmp-" and six characters chosen by mkostemp.
constexpr std::string_view kTemporaryMarker = ".tmp-";
// As the kernel's own limit on links followed while opening one path.
constexpr int kMostLinksFollowed = 40;

/// Closes a descriptor and removes its temporary file unless released.
class TemporaryFile {
public:
    TemporaryFile(int descriptor, std::string path)
        : m_descriptor(descriptor), m_path(std::move(path)) {}
    ~TemporaryFile() {
        closeDescriptor();
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return m_descriptor; }
    const std::string& path() const { return m_path; }
    // Forgets the descriptor even when close fails, so the destructor's later call cannot close a
    // number that another open has been given meanwhile.
    int closeDescriptor() {
        const int result = m_descriptor >= 0 ? ::close(m_descriptor) : 0;
        m_descriptor = -1;
        return result;
    }
    // An empty path tells the destructor to unlink nothing; call it only once the rename has taken
    // the temporary name away.
    void release() { m_path.clear(); }

private:
    int m_descriptor;
    std::string m_path;
};

bool writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 counts as failure, since retrying it could loop for ever. A partial write
        // goes on: if 4 of 10 bytes were taken, the span shrinks to the last 6.
        if (written <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) {
    // Makes the rename itself durable; a failure here loses nothing already written.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

/// The process's umask, read without changing it (umask(2) can only read by setting, which
/// would race with files other threads create).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            // The field is octal: for "Umask:\t0022" strtoul skips the tab and yields 022.
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return 022;
}

/// The file a chain of symbolic links leads to (the path itself when it is not a link).
Result<std::filesystem::path> followLinks(std::filesystem::path path) {
    for (int followed = 0;; ++followed) {
        std::error_code error;
        // A path that does not exist is no link either, so a link to a missing file resolves to
        // the file that will be created.
        if (!std::filesystem::is_symlink(path, error)) {
            return path;
        }
        // Ends cycles: 40 links are followed, and a 41st gives ELOOP.
        if (followed == kMostLinksFollowed) {
            return tl::unexpected(fileError(ELOOP, "cannot follow", path));
        }
        const auto target = std::filesystem::read_symlink(path, error);
        if (error) {
            return tl::unexpected(fileError(error.value(), "cannot follow", path));
        }
        // A relative target counts from the link's own folder: /a/link pointing to b/c becomes
        // /a/b/c.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
}

/// The atomic write; the new file has `mode`, or is the owner's only when there is none.
Result<void> writeWithMode(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           SyncToDisk sync, std::optional<mode_t> mode) {
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        return tl::unexpected(fileError(folderError.value(), "cannot create folder", folder));
    }
    std::string pattern = (folder / ("." + target.filename().string()))
                              .string()
                              .append(kTemporaryMarker)
                              .append("XXXXXX");
    // Overwrites the X's in `pattern` with the real name, and creates the file as 0600, which
    // stays when `mode` is empty.
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return tl::unexpected(fileError(errno, "cannot create a file in", folder));
    }
    TemporaryFile temporary(descriptor, pattern);
    errno = 0;
    if (!writeAll(temporary.descriptor(), bytes)) {
        // A short write without errno means the device is full.
        return tl::unexpected(fileError(errno ? errno : ENOSPC, "cannot write", target));
    }
    // Done before the rename so that the target never appears with the wrong bits; unlike a mode
    // given to open, this one is not reduced by the umask.
    if (mode && ::fchmod(temporary.descriptor(), *mode) != 0) {
        return tl::unexpected(fileError(errno, "cannot set the mode of", target));
    }
    // Must precede the rename, or a crash could leave the target's name on data that never reached
    // the device.
    if (sync == SyncToDisk::Yes && ::fsync(temporary.descriptor()) != 0) {
        return tl::unexpected(fileError(errno, "cannot write", target));
    }
    // Some file systems report a failed write only at close, so this is checked while the old
    // target still stands.
    if (temporary.closeDescriptor() != 0) {
        return tl::unexpected(fileError(errno, "cannot write", target));
    }
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        return tl::unexpected(fileError(errno, "cannot replace", target));
    }
    temporary.release();
    if (sync == SyncToDisk::Yes) {
        syncFolder(folder);
    }
    return {};
}

}  // namespace

Error fileError(int errnoValue, std::string_view action, const std::filesystem::path& path) {
    return Error{kindOfErrno(errnoValue), kFileDomain, errnoValue,
                 std::string(action) + " " + path.string() + ": " + std::strerror(errnoValue)};
}

bool isTemporaryFileName(std::string_view fileName) {
    return fileName.starts_with('.') && fileName.find(kTemporaryMarker) != std::string_view::npos;
}

Result<void> writeFileAtomically(const std::filesystem::path& target,
                                 std::span<const std::uint8_t> bytes, SyncToDisk sync) {
    return writeWithMode(target, bytes, sync, std::nullopt);
}

Result<void> writeOutputFile(const std::filesystem::path& target,
                             std::span<const std::uint8_t> bytes) {
    const auto file = followLinks(target);
    if (!file) {
        return tl::unexpected(file.error());
    }
    struct stat existing {};
    // For a new file under umask 022 this gives 0666 & ~022 = 0644.
    const mode_t mode =
        ::stat(file->c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~currentUmask();
    return writeWithMode(*file, bytes, SyncToDisk::No, mode);
}

Result<void> writeFileAtomically(const std::filesystem::path& target, std::string_view text,
                                 SyncToDisk sync) {
    return writeFileAtomically(target,
                               std::span<const std::uint8_t>(
                                   reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                               sync);
}

}  // namespace corvisto
