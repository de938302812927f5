// Requests and answers as the catalogue service sees them, free of the HTTP library's types.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/ImageRoot.h"

namespace corvisto {

/// One whole request: its head and its body, which never exceeds the body limit.
struct HttpRequest {
    std::string method;
    /// The target's path, percent-decoded once, without query ("/images/a b.png").
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    /// The first header named `name` (any case).
    std::optional<std::string_view> header(std::string_view name) const;
};

/// Bytes `offset`...`offset + length` of an open file, sent straight from its descriptor.
struct FilePart {
    std::shared_ptr<const ServedFile> file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

/// An answer. Its body is `file` when set, else `body`; the server adds Content-Length and
/// Connection and leaves the body out of answers to HEAD and of 304 answers.
struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<FilePart> file;

    /// A short plain text answer; the text gets a final newline.
    static HttpResponse text(int status, std::string_view text);
    /// The short text answer for a refusal by its status ("not found", "bad request", ...).
    static HttpResponse refusal(int status);

    void setHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
    }
    std::uint64_t bodyLength() const { return file ? file->length : body.size(); }
};

/// Receives one line per answered request, on the server's threads, possibly several at once.
using RequestLogSink = std::function<void(const std::string& line)>;

/// `text` with every %XX escape replaced by its byte; malformed escapes stay as they are.
std::string percentDecoded(std::string_view text);

}  // namespace corvisto
