/*
 * Decodes the catalogue answer from JSON text into records, all or nothing. The text is parsed
 * first, then the readers descend from the response through mockups to layers, files and points,
 * each checking for an object before reading its members. They return nothing themselves: a
 * failure lands in the record shared by the JsonReader objects, and the entry point looks at it
 * once at the end. Members that no reader asks for are ignored.
 */
#include "catalogue/MockupDecoder.h"

#include "catalogue/JsonReader.h"

namespace corvisto {

// One reader per record, found by JsonReader through argument-dependent lookup; `static` keeps
// them private to this file while staying in the namespace that lookup searches.

static void readValue(const JsonReader& in, Point& out) {
    if (!in.expectObject()) {
        return;
    }
    in.required("id", out.id);
    in.required("x", out.x);
    in.required("y", out.y);
}

static void readValue(const JsonReader& in, CornerPosition& out) {
    if (!in.expectObject()) {
        return;
    }
    // Each corner is a nested read that extends the path, so a bad number is reported as, for
    // example, "cornerPositions.tl.x" below its layer.
    in.required("id", out.id);
    in.required("tl", out.tl);
    in.required("tr", out.tr);
    in.required("br", out.br);
    in.required("bl", out.bl);
}

static void readValue(const JsonReader& in, File& out) {
    if (!in.expectObject()) {
        return;
    }
    in.required("name", out.name);
    in.required("url", out.url);
}

static void readValue(const JsonReader& in, Author& out) {
    if (!in.expectObject()) {
        return;
    }
    in.required("id", out.id);
    in.required("name", out.name);
    // Missing and null both leave a fresh Author without a url; a value of another type is still a
    // failure.
    in.optional("url", out.url);
}

static void readValue(const JsonReader& in, Layer& out) {
    if (!in.expectObject()) {
        return;
    }
    in.required("id", out.id);
    in.required("layerType", out.layerType);
    in.required("zIndex", out.zIndex);
    // A layer may omit this, but once given it must be complete: one missing corner fails the
    // whole document.
    in.optional("cornerPositions", out.cornerPositions);
    in.optional("file", out.file);
}

static void readValue(const JsonReader& in, ColorVariation& out) {
    if (!in.expectObject()) {
        return;
    }
    in.required("color", out.color);
    in.required("file", out.file);
    in.required("id", out.id);
}

static void readValue(const JsonReader& in, Mockup& out) {
    if (!in.expectObject()) {
        return;
    }
    in.required("title", out.title);
    in.required("source", out.source);
    in.required("tags", out.tags);
    // Goes through the list reader and then the shared-pointer reader, so each layer is allocated
    // once and copies of the mockup share it.
    in.required("layers", out.layers);
    in.required("thumbnail", out.thumbnail);
    in.optional("author", out.author);
    in.required("category", out.category);
    in.required("id", out.id);
    in.required("isTransparent", out.isTransparent);
    in.required("reflectionPosition", out.reflectionPosition);
    in.required("colorVariations", out.colorVariations);
}

static void readValue(const JsonReader& in, MockupsResponse& out) {
    if (!in.expectObject()) {
        return;
    }
    in.required("mockups", out.mockups);
}

Result<MockupsResponse> decodeMockupsResponse(std::string_view jsonText) {
    auto document = parseJson(jsonText);
    if (!document) {
        return fail(ErrorKind::Decode, kCorvistoDomain, kUndecodableCatalogueCode,
                    document.error());
    }
    // The reader points into the parsed document, which therefore has to stay alive until decoding
    // ends.
    const JsonReader root(*document, "document");
    MockupsResponse response;
    readValue(root, response);
    // The response may be partly filled after a failure, so this check must come before it is
    // returned.
    if (root.failed()) {
        return fail(ErrorKind::Decode, kCorvistoDomain, kUndecodableCatalogueCode, *root.failure());
    }
    return response;
}

}  // namespace corvisto
