// The one error vocabulary of the core: a domain, a code and a message the user may read.
#pragma once

#include <string>
#include <utility>

namespace corvisto {

struct Error {
    std::string domain;
    long code = 0;
    std::string message;

    Error() = default;
    Error(std::string errorDomain, long errorCode, std::string errorMessage)
        : domain(std::move(errorDomain)), code(errorCode), message(std::move(errorMessage)) {}

    friend bool operator==(const Error&, const Error&) = default;
};

/// Domain of the catalogue client's and the decoder's errors.
inline constexpr const char* kCorvistoDomain = "corvisto_domain";

}  // namespace corvisto
