// Small helpers of the service's request and answer types.
#include "server/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace corvisto {
namespace {

// Compares byte by byte, and the four-iterator std::equal makes views of different length unequal.
// The casts are needed because std::tolower is undefined for the negative values a plain char can
// hold.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Returns 0 to 15, or -1 for a character that is not a hex digit, which callers test by sign. Both
// 'f' and 'F' give 15.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string_view refusalText(int status) {
    switch (status) {
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 413:
            return "request body too large";
        case 416:
            return "range not satisfiable";
        case 431:
            return "request head too large";
        default:
            // Statuses without a text of their own share one per class: 400 reads "bad request",
            // 500 reads "internal error".
            return status < 500 ? "bad request" : "internal error";
    }
}

}  // namespace

// When a header is repeated, the first one wins. The returned view points into this request's own
// strings, so it must not outlive the request or a change to its headers.
std::optional<std::string_view> HttpRequest::header(std::string_view name) const {
    const auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& header) {
        return equalsIgnoringCase(header.first, name);
    });
    return found == headers.end() ? std::nullopt : std::optional<std::string_view>(found->second);
}

HttpResponse HttpResponse::text(int status, std::string_view text) {
    HttpResponse response;
    response.status = status;
    response.body = std::string(text) + "\n";
    response.setHeader("Content-Type", "text/plain; charset=utf-8");
    return response;
}

HttpResponse HttpResponse::refusal(int status) {
    return text(status, refusalText(status));
}

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the '%', so "%4" at the end of the text is copied
        // as it stands. The -1 also keeps the next line from reading past the end.
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            // Skips the two digits just used, and the loop steps over the '%'. Output is never
            // scanned again, so "%252F" becomes "%2F" and not "/".
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace corvisto
