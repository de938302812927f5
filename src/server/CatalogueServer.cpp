// Routes of the catalogue service over the HTTP transport.
#include "server/CatalogueServer.h"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/ByteRange.h"
#include "server/CacheValidators.h"

namespace corvisto {
namespace {

constexpr const char* kCataloguePath = "/api/mockups";
// File names in a catalogue are stable; an hour bounds how long a replaced image stays stale.
constexpr const char* kImageCacheControl = "public, max-age=3600";

// Copies the value into a string of its own, as ConditionalHeaders stores strings.
std::optional<std::string> headerValue(const HttpRequest& request, std::string_view name) {
    const auto value = request.header(name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

HttpResponse methodNotAllowed(const char* allowed) {
    auto response = HttpResponse::refusal(405);
    response.setHeader("Allow", allowed);
    return response;
}

// The request body is only checked for being a JSON object; its members have no influence on the
// answer.
HttpResponse answerCatalogue(const std::string& json, const HttpRequest& request) {
    // With exceptions turned off, a syntax error comes back as a discarded value and is answered
    // with 400 below.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        return HttpResponse::text(400, "the request body must be a JSON object");
    }
    HttpResponse response;
    response.setHeader("Content-Type", "application/json");
    response.setHeader("Cache-Control", "no-store");
    response.body = json;
    return response;
}

HttpResponse answerImage(const ImageRoot& images, const HttpRequest& request) {
    auto found = images.find(request.path);
    if (!found) {
        return HttpResponse::refusal(404);
    }
    // Shared because the response refers to the open file after this function has returned.
    const auto file = std::make_shared<const ServedFile>(std::move(*found));
    const auto etag = entityTag(file->size(), file->modified());
    const auto lastModified = httpDate(file->modified());
    const ConditionalHeaders conditions{headerValue(request, "If-None-Match"),
                                        headerValue(request, "If-Modified-Since")};
    auto range = evaluateRange(request.header("Range"), file->size());
    // The client holds part of another version, so it gets the whole current file rather than a
    // piece that would not fit. This drops an unsatisfiable range too, giving 200 instead of 416.
    if (range.kind != RangeRequest::Kind::Whole &&
        !rangeStillValid(request.header("If-Range"), etag, lastModified)) {
        range = {};
    }

    HttpResponse response;
    // Tested before the range, so an unchanged file is answered 304 even when a range was asked
    // for.
    if (isNotModified(conditions, etag, file->modified())) {
        response.status = 304;
    } else if (range.kind == RangeRequest::Kind::Unsatisfiable) {
        response = HttpResponse::refusal(416);
        response.setHeader("Content-Range", "bytes */" + std::to_string(file->size()));
    } else {
        response.setHeader("Content-Type", std::string(file->contentType()));
        response.setHeader("Accept-Ranges", "bytes");
        // Streamed from the open descriptor: memory stays flat whatever the file size, and a
        // file replaced meanwhile is still read whole from the version that was opened.
        response.file = FilePart{file, 0, file->size()};
        // Narrows the whole-file answer prepared above.
        if (range.kind == RangeRequest::Kind::Part) {
            response.status = 206;
            response.file = FilePart{file, range.offset, range.length};
            // The header's last position is inclusive: offset 500 and length 500 of 1000 bytes
            // read "bytes 500-999/1000".
            response.setHeader("Content-Range",
                               "bytes " + std::to_string(range.offset) + "-" +
                                   std::to_string(range.offset + range.length - 1) + "/" +
                                   std::to_string(file->size()));
        }
    }
    // Set after the branches because the 416 case replaces the whole response and would lose
    // headers set earlier. The 304 answer carries them as well.
    response.setHeader("ETag", etag);
    response.setHeader("Last-Modified", lastModified);
    response.setHeader("Cache-Control", kImageCacheControl);
    // Tells browsers to keep to the Content-Type given instead of guessing one from the bytes.
    response.setHeader("X-Content-Type-Options", "nosniff");
    return response;
}

}  // namespace

void logToStandardError(const std::string& line) {
    // One lock for all callers, so lines logged from several threads do not mix.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s\n", line.c_str());
}

CatalogueServer::CatalogueServer(ImageRoot images, ServerLimits limits, RequestLogSink log)
    : m_images(std::move(images)), m_http(limits, std::move(log)) {}

void CatalogueServer::run(std::string catalogueJson) {
    // Stored before the transport starts, because each catalogue answer reads this member. The
    // handler captures `this`, so the server object must stay alive while requests are handled.
    m_catalogueJson = std::move(catalogueJson);
    m_http.run([this](const HttpRequest& request) { return answer(request); });
}

HttpResponse CatalogueServer::answer(const HttpRequest& request) const {
    // The catalogue path is matched exactly and before the images, so a GET for it gets 405 and
    // never reaches the image lookup.
    if (request.path == kCataloguePath) {
        return request.method == "POST" ? answerCatalogue(m_catalogueJson, request)
                                        : methodNotAllowed("POST");
    }
    if (request.method != "GET" && request.method != "HEAD") {
        return methodNotAllowed("GET, HEAD");
    }
    // HEAD takes the same way as GET, so its status and headers are worked out alike.
    return answerImage(m_images, request);
}

}  // namespace corvisto
