// Text from outside (HTTP bodies) made safe to show and to put into JSON.
#pragma once

#include <string>
#include <string_view>

namespace corvisto {

/// The bytes read as UTF-8, each maximal ill-formed subsequence replaced by U+FFFD, as the
/// Unicode standard recommends (and as the WHATWG decoder does). Valid text comes back as is.
std::string toValidUtf8(std::string_view bytes);

}  // namespace corvisto
