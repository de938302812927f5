// Fallible calls return Result<T>: a value or an Error, never an exception across modules.
#pragma once

#include <tl/expected.hpp>

#include "common/Error.h"

namespace corvisto {

template <typename T>
using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(ErrorKind kind, std::string domain, long code,
                                  std::string message) {
    return tl::unexpected<Error>(Error{kind, std::move(domain), code, std::move(message)});
}

}  // namespace corvisto
