// URL references: splitting, and resolving relative references against a base URL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvisto {

/// The five components of a URL reference; components that are absent are empty optionals,
/// which differ from present but empty ones ("http://h/?" has an empty query).
struct UrlReference {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    /// Splits a reference into its components without validating them.
    static UrlReference parse(std::string_view text);
    /// The reference written back as text.
    std::string toString() const;

    friend bool operator==(const UrlReference&, const UrlReference&) = default;
};

/// True for an absolute "http" or "https" URL with a host.
bool isAbsoluteHttpUrl(std::string_view text);

/// `base` with its query and fragment dropped and its path ending in "/", so that relative
/// references resolve below it rather than beside it.
std::string folderUrl(std::string_view base);

/// Resolves `reference` against the absolute URL `base` the standard way: references with a
/// scheme come back unchanged (apart from dot segments), "//host/..." takes the base's scheme,
/// "/path" the base's authority, anything else is merged with the base's folder.
std::string resolveUrlReference(std::string_view base, std::string_view reference);

}  // namespace corvisto
