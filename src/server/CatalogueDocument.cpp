// Catalogue loading: the decoder decides validity, nlohmann's ordered JSON keeps the rest.
#include "server/CatalogueDocument.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "catalogue/MockupDecoder.h"
#include "server/ServerOptions.h"
#include "server/UrlReference.h"

namespace corvisto {
namespace {

using Json = nlohmann::ordered_json;

// The member `key` of an object, or null when the value is no object or lacks it. Lookups
// never throw, so a document the decoder read differently cannot bring the server down.
Json* member(Json& value, const char* key) {
    if (!value.is_object()) {
        return nullptr;
    }
    const auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

void resolveFileUrl(Json* file, const std::string& base) {
    Json* url = file ? member(*file, "url") : nullptr;
    if (!url || !url->is_string()) {
        return;  // an optional File that is null
    }
    const auto& text = url->get_ref<const std::string&>();
    if (!UrlReference::parse(text).scheme) {
        *url = resolveUrlReference(base, text);
    }
}

// Every element of the array member `key` of `object`.
template <typename Visit>
void forEachElement(Json& object, const char* key, Visit visit) {
    Json* array = member(object, key);
    if (array && array->is_array()) {
        for (auto& element : *array) {
            visit(element);
        }
    }
}

// File objects sit in three places of a mockup: its thumbnail, its layers and its colour
// variations. The author's "url" is a web page, not a File, and stays as it is.
void resolveFileUrls(Json& document, const std::string& base) {
    forEachElement(document, "mockups", [&](Json& mockup) {
        resolveFileUrl(member(mockup, "thumbnail"), base);
        forEachElement(mockup, "layers",
                       [&](Json& layer) { resolveFileUrl(member(layer, "file"), base); });
        forEachElement(mockup, "colorVariations",
                       [&](Json& variation) { resolveFileUrl(member(variation, "file"), base); });
    });
}

}  // namespace

Result<CatalogueDocument> CatalogueDocument::load(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(stream), {}};
    if (!stream.is_open() || stream.bad()) {
        return fail(ErrorKind::Io, kServerDomain, kServerStartError,
                    "cannot read " + file.string());
    }
    return fromText(text);
}

Result<CatalogueDocument> CatalogueDocument::fromText(std::string_view jsonText) {
    const auto decoded = decodeMockupsResponse(jsonText);
    if (!decoded) {
        return tl::unexpected(decoded.error());
    }
    auto document = std::make_shared<Json>(Json::parse(jsonText, nullptr, false));
    if (document->is_discarded()) {
        return fail(ErrorKind::Decode, kCorvistoDomain, kUndecodableCatalogueCode,
                    "the catalogue is not JSON");
    }
    return CatalogueDocument(std::move(document), decoded->mockups.size());
}

std::string CatalogueDocument::servedJson(std::string_view publicUrl) const {
    auto document = *m_document;
    resolveFileUrls(document, folderUrl(publicUrl));
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace corvisto
