// The catalogue as the server answers it: checked once at start-up, then served as text.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace corvisto {

/// A catalogue document that the app's own decoder accepts. Immutable; copies share it.
class CatalogueDocument {
public:
    /// Reads `file` and checks it with the catalogue decoder, whose error comes back unchanged
    /// so that the server never serves what the app cannot read.
    [[nodiscard]] static Result<CatalogueDocument> load(const std::filesystem::path& file);
    /// Same as load() for a document already in memory.
    [[nodiscard]] static Result<CatalogueDocument> fromText(std::string_view jsonText);

    /// The answer body: the document with every relative "url" of a File object resolved
    /// against the folder URL of `publicUrl`. Everything else, unknown keys and key order
    /// included, is kept as it was.
    std::string servedJson(std::string_view publicUrl) const;

    std::size_t mockupCount() const { return m_mockupCount; }

private:
    CatalogueDocument(std::shared_ptr<const nlohmann::ordered_json> document,
                      std::size_t mockupCount)
        : m_document(std::move(document)), m_mockupCount(mockupCount) {}

    std::shared_ptr<const nlohmann::ordered_json> m_document;
    std::size_t m_mockupCount = 0;
};

}  // namespace corvisto
