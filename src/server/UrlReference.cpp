// Reference resolution follows RFC 3986, section 5.2, including dot-segment removal.
#include "server/UrlReference.h"

#include <algorithm>
#include <cctype>

namespace corvisto {
namespace {

// Splits URL references into components, writes them back as text and resolves them against a
// base. Parsing cuts fragment, query, scheme and authority off in turn and keeps the rest as the
// path. Resolution parses both sides, fills a target from the reference or the base, and removes
// dot segments from paths that the reference contributes to. The http check and the folder form
// build on the same split.
bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// The scheme ends at the first ':' when everything before it is a valid scheme name.
std::optional<std::size_t> schemeEnd(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    const auto name = text.substr(0, colon);
    // A '/' before the colon rules a scheme out, so "a/b:c" stays a plain path.
    if (!std::all_of(name.begin(), name.end(), isSchemeChar)) {
        return std::nullopt;
    }
    return colon;
}

std::string removeDotSegments(std::string_view input) {
    std::string output;
    // Segments move from input to output with their leading slash. For "/a/b/../c", "/a" and "/b"
    // move over, "/../c" shrinks to "/c" and drops "/b", and the result is "/a/c".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./") || input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            // With no earlier segment there is nothing to drop, so "/../x" becomes "/x" and never
            // climbs above the top.
            const auto lastSlash = output.rfind('/');
            output.erase(lastSlash == std::string::npos ? 0 : lastSlash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search skips the first character because a leading slash belongs to its segment;
            // starting at 0 would give a length of 0 and the loop would never end.
            const auto segmentEnd = input.find('/', 1);
            const auto length = segmentEnd == std::string_view::npos ? input.size() : segmentEnd;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

std::string mergePaths(const UrlReference& base, std::string_view relativePath) {
    if (base.authority && base.path.empty()) {
        return "/" + std::string(relativePath);
    }
    const auto lastSlash = base.path.rfind('/');
    const auto folder =
        lastSlash == std::string::npos ? std::string() : base.path.substr(0, lastSlash + 1);
    return folder + std::string(relativePath);
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

UrlReference UrlReference::parse(std::string_view text) {
    UrlReference parts;
    // The order of the cuts matters: a fragment may contain '?', and a query may contain '/'. In
    // "//h?x/y" the query goes first, which leaves "h" as the authority.
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    if (const auto question = text.find('?'); question != std::string_view::npos) {
        parts.query = std::string(text.substr(question + 1));
        text = text.substr(0, question);
    }
    if (const auto colon = schemeEnd(text)) {
        parts.scheme = std::string(text.substr(0, *colon));
        text.remove_prefix(*colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        // Without a slash, find returns npos, the largest value, so min picks the whole remaining
        // text.
        const auto slash = std::min(text.find('/'), text.size());
        parts.authority = std::string(text.substr(0, slash));
        text.remove_prefix(slash);
    }
    parts.path = std::string(text);
    return parts;
}

std::string UrlReference::toString() const {
    std::string text;
    if (scheme) {
        text += *scheme + ":";
    }
    if (authority) {
        text += "//" + *authority;
    }
    text += path;
    if (query) {
        text += "?" + *query;
    }
    if (fragment) {
        text += "#" + *fragment;
    }
    return text;
}

bool isAbsoluteHttpUrl(std::string_view text) {
    const auto parts = UrlReference::parse(text);
    if (!parts.scheme || !parts.authority) {
        return false;
    }
    const auto scheme = lowercase(*parts.scheme);
    // The host is what remains of the authority without user information and port.
    auto host = std::string_view(*parts.authority);
    if (const auto at = host.rfind('@'); at != std::string_view::npos) {
        host.remove_prefix(at + 1);
    }
    return (scheme == "http" || scheme == "https") && !host.empty() && host.front() != ':';
}

std::string folderUrl(std::string_view base) {
    auto parts = UrlReference::parse(base);
    parts.query.reset();
    parts.fragment.reset();
    if (!parts.path.ends_with('/')) {
        parts.path += '/';
    }
    return parts.toString();
}

std::string resolveUrlReference(std::string_view base, std::string_view reference) {
    const auto baseParts = UrlReference::parse(base);
    const auto ref = UrlReference::parse(reference);
    UrlReference target;
    // The fragment comes from the reference alone; the base's is never carried over.
    target.fragment = ref.fragment;
    if (ref.scheme) {
        target = ref;
        target.path = removeDotSegments(ref.path);
        return target.toString();
    }
    target.scheme = baseParts.scheme;
    if (ref.authority) {
        target.authority = ref.authority;
        target.path = removeDotSegments(ref.path);
        target.query = ref.query;
        return target.toString();
    }
    target.authority = baseParts.authority;
    // An empty path means the base document itself: "#f" keeps the base's path and query, while
    // "?q" keeps the path and replaces the query.
    if (ref.path.empty()) {
        target.path = baseParts.path;
        target.query = ref.query ? ref.query : baseParts.query;
    } else {
        // Merging comes before dot removal so that ".." can climb through the base's folders:
        // "../a.png" against "/x/y/z" merges to "/x/y/../a.png" and ends as "/x/a.png".
        target.path = removeDotSegments(
            ref.path.starts_with('/') ? ref.path : mergePaths(baseParts, ref.path));
        target.query = ref.query;
    }
    return target.toString();
}

}  // namespace corvisto
