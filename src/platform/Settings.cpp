/*
 * Reads each setting from the environment at the time of the call and falls back to a built-in
 * value; nothing is cached. Text settings go through textSetting() and numeric ones through
 * numberSetting(), which builds on it. The version text is the exception, as it is fixed at
 * compile time.
 */
#include "platform/Settings.h"

#include <charconv>
#include <cstdlib>

namespace corvisto::settings {
namespace {

// Accepts the variable only when the entire text is a number above zero. "64k" stops at the k, "0"
// is not positive, and an out-of-range value sets error, so all three give the fallback. The
// negated comparison also turns away NaN, which a plain value <= 0 would let through.
template <typename Number>
Number numberSetting(const char* environmentName, Number fallback) {
    const std::string text = textSetting(environmentName, "");
    Number value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || !(value > Number{})) {
        return fallback;
    }
    return value;
}

}  // namespace

std::string textSetting(const char* environmentName, const std::string& fallback) {
    const char* value = std::getenv(environmentName);
    return value && *value ? std::string(value) : fallback;
}

std::string catalogueBaseUrl() {
    const std::string configured = configuredCatalogueUrl();
    return configured.empty() ? "http://127.0.0.1:8080" : configured;
}

std::string configuredCatalogueUrl() {
    return textSetting("CORVISTO_CATALOGUE_URL", "");
}

std::string analyticsAppId() {
    return textSetting("CORVISTO_ANALYTICS_APP_ID", "corvisto-desktop");
}

std::string analyticsEndpoint() {
    return textSetting("CORVISTO_ANALYTICS_ENDPOINT", "");
}

std::uint64_t maxImagePixels() {
    return numberSetting<std::uint64_t>("CORVISTO_MAX_IMAGE_PIXELS", 100'000'000);
}

double displayScale() {
    return numberSetting<double>("CORVISTO_DISPLAY_SCALE", 2.0);
}

std::string appVersion() {
    return CORVISTO_VERSION;
}

std::string buildNumber() {
    return textSetting("CORVISTO_BUILD_NUMBER", CORVISTO_BUILD_NUMBER);
}

std::string appVersionText() {
    // The service knows versions as "short.build"; the short version is major.minor.
    const std::string version = appVersion();
    // With version "0.1.7" and build "41" the dots are at 1 and 3, so the result is "0.1.41". With
    // fewer than two dots secondDot is npos, and substr() keeps the whole version.
    const auto firstDot = version.find('.');
    const auto secondDot =
        firstDot == std::string::npos ? std::string::npos : version.find('.', firstDot + 1);
    return version.substr(0, secondDot) + "." + buildNumber();
}

std::uint64_t maxCatalogueBytes() {
    return numberSetting<std::uint64_t>("CORVISTO_MAX_CATALOGUE_BYTES", 64ull << 20);
}

std::uint64_t maxImageBytes() {
    return numberSetting<std::uint64_t>("CORVISTO_MAX_IMAGE_BYTES", 256ull << 20);
}

std::uint64_t downloadMinimumRate() {
    return numberSetting<std::uint64_t>("CORVISTO_DOWNLOAD_MIN_RATE", 1024);
}

double downloadRateWindowSeconds() {
    return numberSetting<double>("CORVISTO_DOWNLOAD_RATE_WINDOW", 30);
}

double downloadDeadlineSeconds() {
    return numberSetting<double>("CORVISTO_DOWNLOAD_DEADLINE", 120);
}

std::string syncFolder() {
    return textSetting("CORVISTO_SYNC_DIR", "");
}

}  // namespace corvisto::settings
