// Path checks happen on text first (cheap refusals), then on the real path the kernel reports.
#include "server/ImageRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "server/ServerOptions.h"

namespace corvisto {
namespace {

struct ImageType {
    std::string_view extension;
    std::string_view contentType;
};

// Extensions must be listed in lower case with their dot, because the lookup lowers only the
// file's extension before comparing.
constexpr std::array kImageTypes{
    ImageType{".png", "image/png"},   ImageType{".jpg", "image/jpeg"},
    ImageType{".jpeg", "image/jpeg"}, ImageType{".webp", "image/webp"},
    ImageType{".heic", "image/heic"}, ImageType{".heif", "image/heif"},
    ImageType{".avif", "image/avif"}, ImageType{".gif", "image/gif"},
};

bool isHidden(const std::filesystem::path& component) {
    return component.native().starts_with('.');
}

// The part of `target` below `root`, or nothing when `target` is not strictly below it.
std::optional<std::filesystem::path> below(const std::filesystem::path& root,
                                           const std::filesystem::path& target) {
    // Both paths are walked together, component by component. With root "/srv/img", the target
    // "/srv/img/a/b.png" leaves "a/b.png".
    auto rootPart = root.begin();
    auto targetPart = target.begin();
    for (; rootPart != root.end(); ++rootPart, ++targetPart) {
        // A trailing empty component of "/srv/root/" matches nothing; skip it.
        if (rootPart->empty()) {
            continue;
        }
        // Comparing whole components keeps "/srv/img2" from counting as below "/srv/img", which a
        // plain text prefix would allow.
        if (targetPart == target.end() || *rootPart != *targetPart) {
            return std::nullopt;
        }
    }
    std::filesystem::path rest;
    for (; targetPart != target.end(); ++targetPart) {
        rest /= *targetPart;
    }
    // An empty rest means that the target is the root itself, which does not count as below it.
    return rest.empty() ? std::nullopt : std::optional(rest);
}

std::chrono::system_clock::time_point modificationTime(const struct stat& status) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) +
            std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

}  // namespace

// Takes ownership of the descriptor, which the destructor closes. The content type is kept as a
// view, so its text must outlive this object.
ServedFile::ServedFile(int descriptor, std::uint64_t size,
                       std::chrono::system_clock::time_point modified, std::string_view contentType)
    : m_descriptor(descriptor), m_size(size), m_modified(modified), m_contentType(contentType) {}

ServedFile::~ServedFile() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

// Leaves -1 behind so that the moved-from object closes nothing. Otherwise the descriptor would be
// closed twice, and its number might by then belong to another open file.
ServedFile::ServedFile(ServedFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_size(other.m_size)
    , m_modified(other.m_modified)
    , m_contentType(other.m_contentType) {}

// Judges by the name alone, never by the file's bytes: "a.JPG" gives "image/jpeg", and a name
// without an extension gives nothing. The view returned refers to a string literal, so it stays
// valid for the whole run.
std::optional<std::string_view> imageContentType(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found =
        std::find_if(kImageTypes.begin(), kImageTypes.end(),
                     [&](const ImageType& type) { return type.extension == extension; });
    if (found == kImageTypes.end()) {
        return std::nullopt;
    }
    return found->contentType;
}

Result<ImageRoot> ImageRoot::open(const std::filesystem::path& root) {
    std::error_code error;
    // Resolves symbolic links and fails if the path does not exist. find() compares real paths
    // with this root, so a root still containing a link would match none of them.
    auto canonical = std::filesystem::canonical(root, error);
    if (error || !std::filesystem::is_directory(canonical, error)) {
        return fail(ErrorKind::InvalidInput, kServerDomain, kServerStartError,
                    "not a folder: " + root.string());
    }
    return ImageRoot(std::move(canonical));
}

// Expects a path that is already percent-decoded. Every refusal gives the same empty result, so a
// caller cannot tell a forbidden path from an absent file.
std::optional<ServedFile> ImageRoot::find(std::string_view requestPath) const {
    // The system calls take C strings, which end at the first NUL, so a path containing one would
    // be checked under one name and opened under another.
    if (!requestPath.starts_with('/') || requestPath.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // Built segment by segment: appending an absolute path would replace the root.
    std::filesystem::path candidate = m_root;
    // For "/sub/a.png" the segments are "sub" and then "a.png", where no further slash ends the
    // loop.
    for (auto rest = requestPath.substr(1);;) {
        const auto slash = rest.find('/');
        const auto segment = rest.substr(0, slash);
        // The leading dot covers ".", ".." and hidden names alike. The empty case refuses "/",
        // "/a//b.png" and a trailing slash.
        if (segment.empty() || segment.front() == '.') {
            return std::nullopt;
        }
        candidate /= segment;
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }

    std::error_code error;
    // The text checks cannot see symbolic links, so the path is resolved here and the result is
    // checked again.
    const auto real = std::filesystem::canonical(candidate, error);
    if (error) {
        return std::nullopt;
    }
    // A link below the root that leads outside it, or to something hidden, is refused. A link to
    // another visible place below the root passes.
    const auto inside = below(m_root, real);
    if (!inside || std::any_of(inside->begin(), inside->end(), isHidden)) {
        return std::nullopt;
    }
    // Uses the resolved name, so a link "a.png" to "notes.txt" is refused.
    const auto contentType = imageContentType(real);
    if (!contentType) {
        return std::nullopt;
    }
    // O_NONBLOCK: opening a FIFO must not hang the request; regular files ignore the flag.
    const int descriptor = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat status {};
    // Asking the descriptor and not the path ties type, size and time to the file that was opened,
    // even if the name is replaced meanwhile. Folders and FIFOs with an image name are refused
    // here, and the descriptor must be closed by hand because no ServedFile owns it yet.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    // From here the ServedFile owns the descriptor. Moving it into the optional result hands the
    // descriptor on, so the temporary closes nothing.
    return ServedFile(descriptor, static_cast<std::uint64_t>(status.st_size),
                      modificationTime(status), *contentType);
}

}  // namespace corvisto
