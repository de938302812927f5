// Compile-time defaults that an environment variable of the same purpose overrides.
#pragma once

#include <cstdint>
#include <string>

namespace corvisto::settings {

/// Base URL of the catalogue service ($CORVISTO_CATALOGUE_URL).
std::string catalogueBaseUrl();
/// The catalogue service's base URL when the environment names one, else empty.
std::string configuredCatalogueUrl();
/// Usage-analytics application identifier ($CORVISTO_ANALYTICS_APP_ID).
std::string analyticsAppId();
/// Usage-analytics endpoint; empty means signals are only logged locally
/// ($CORVISTO_ANALYTICS_ENDPOINT).
std::string analyticsEndpoint();
/// Largest picture, in pixels, that decoding accepts ($CORVISTO_MAX_IMAGE_PIXELS).
std::uint64_t maxImagePixels();
/// Pixels per point at which text is rasterised ($CORVISTO_DISPLAY_SCALE).
double displayScale();
/// Version text of this build, "major.minor.patch".
std::string appVersion();
/// Build number of this build, e.g. "41" ($CORVISTO_BUILD_NUMBER, default set at configure time).
std::string buildNumber();
/// The version text the catalogue service receives: "major.minor.build", e.g. "0.1.41".
std::string appVersionText();
/// Largest catalogue answer accepted, in bytes ($CORVISTO_MAX_CATALOGUE_BYTES, 64 MiB).
std::uint64_t maxCatalogueBytes();
/// Largest downloaded image accepted, in bytes ($CORVISTO_MAX_IMAGE_BYTES, 256 MiB).
std::uint64_t maxImageBytes();
/// Image downloads that move fewer bytes a second than this over a rate window fail
/// ($CORVISTO_DOWNLOAD_MIN_RATE, 1024).
std::uint64_t downloadMinimumRate();
/// The rate window, in seconds ($CORVISTO_DOWNLOAD_RATE_WINDOW, 30).
double downloadRateWindowSeconds();
/// Seconds an image download may take, plus the time its declared size takes at the minimum
/// rate ($CORVISTO_DOWNLOAD_DEADLINE, 120).
double downloadDeadlineSeconds();
/// Folder another program keeps in sync between the user's machines; when set, the
/// favourites store lives there ($CORVISTO_SYNC_DIR, empty by default).
std::string syncFolder();

/// A setting's text: the environment value when set and not empty, else the fallback.
std::string textSetting(const char* environmentName, const std::string& fallback);

}  // namespace corvisto::settings
