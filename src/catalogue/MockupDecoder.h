// Strict decoding of the catalogue service's JSON answer into records.
#pragma once

#include <string_view>

#include "catalogue/Mockup.h"
#include "common/Result.h"

namespace corvisto {

/// Error code of an undecodable catalogue (domain kCorvistoDomain).
inline constexpr long kUndecodableCatalogueCode = 45;

/// Decodes a whole catalogue answer ({"mockups": [...]}). A required field that is missing or
/// null, a value of the wrong JSON type or a syntax error fails the whole document with
/// {kCorvistoDomain, 45, description}; the description names where, such as
/// `mockups[3].layers[0].zIndex: expected an integer`. Unknown keys are ignored.
[[nodiscard]] Result<MockupsResponse> decodeMockupsResponse(std::string_view jsonText);

}  // namespace corvisto
