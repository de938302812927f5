// The one error vocabulary: what kind of failure it is (for code that decides what to do),
// plus the domain and code that stored files and usage signals carry, and a message the user
// may read.
#pragma once

#include <cerrno>
#include <string>
#include <utility>

namespace corvisto {

/// What went wrong, whatever the layer: callers branch on this, never on a domain's codes.
enum class ErrorKind {
    InvalidInput,  ///< the input (a file, an argument, a field) is not acceptable
    NotFound,      ///< what was named does not exist
    Io,            ///< the file system refused or failed
    Network,       ///< no usable answer from a server
    Cancelled,     ///< stopped on request
    TooLarge,      ///< beyond a size limit
    Decode,        ///< a picture or document that does not decode
    Internal,      ///< a step that should not fail did
};

struct Error {
    ErrorKind kind = ErrorKind::Internal;
    std::string domain;
    long code = 0;
    std::string message;

    Error() = default;
    Error(ErrorKind errorKind, std::string errorDomain, long errorCode, std::string errorMessage)
        : kind(errorKind)
        , domain(std::move(errorDomain))
        , code(errorCode)
        , message(std::move(errorMessage)) {}

    friend bool operator==(const Error&, const Error&) = default;
};

/// The kind of a file system failure from its errno value.
inline ErrorKind kindOfErrno(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
        case ENOTDIR:
            return ErrorKind::NotFound;
        case EISDIR:
        case EINVAL:
        case ENAMETOOLONG:
            return ErrorKind::InvalidInput;
        case EFBIG:
            return ErrorKind::TooLarge;
        default:
            return ErrorKind::Io;
    }
}

// Every domain. The names are part of stored files and usage signals: never rename one.

/// The catalogue client's and the decoder's errors (codes 500, 45 and the HTTP status).
inline constexpr const char* kCorvistoDomain = "corvisto_domain";
/// The file system; the code is the errno value.
inline constexpr const char* kFileDomain = "file";
/// No answer at all; the code is the libcurl result code (e.g. 7 could not connect, 28 timed
/// out, 42 cancelled, 63 body too large).
inline constexpr const char* kTransportDomain = "transport";
/// Download failures that are not transport or file errors; codes are `DownloadError`.
inline constexpr const char* kDownloadDomain = "download";
/// A composition that cannot be read or written (file system failures keep "file").
inline constexpr const char* kCompositionDomain = "composition";
/// A render step that failed.
inline constexpr const char* kRenderDomain = "render";
/// Screen detection and the user's own frames.
inline constexpr const char* kFramesDomain = "corvisto_frames";
/// The catalogue server's own start-up errors.
inline constexpr const char* kServerDomain = "corvisto_server";
/// A preset file or a plan.
inline constexpr const char* kPlanDomain = "plan";
/// One job of a plan; the message says what is missing and where it is named.
inline constexpr const char* kJobDomain = "job";
/// A caption that cannot be drawn.
inline constexpr const char* kCaptionDomain = "caption";
/// A store picture that cannot be put together.
inline constexpr const char* kStoreDomain = "store picture";
/// The command line itself; the code is the exit status.
inline constexpr const char* kCommandLineDomain = "command line";

}  // namespace corvisto
