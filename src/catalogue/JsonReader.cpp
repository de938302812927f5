/*
 * Parses JSON text into a result instead of an exception, then reads typed values through readers
 * that each know their path. Child readers share the root's failure record, so one bad value
 * silences the reads after it. The scalar overloads check the JSON type before converting, because
 * the library's own conversion would throw on a mismatch, and they leave the output untouched on
 * failure.
 */
#include "catalogue/JsonReader.h"

namespace corvisto {

tl::expected<nlohmann::json, std::string> parseJson(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The offset of the byte where reading stopped; the library counts from 1, we from 0.
        const auto offset = error.byte > 0 ? error.byte - 1 : 0;
        return tl::unexpected("syntax error at byte " + std::to_string(offset));
    } catch (const nlohmann::json::out_of_range&) {
        // The parser's only other failure: a number too large for a double.
        return tl::unexpected(std::string("number out of range"));
    }
}

// The root's path stays empty so that its members are named "mockups" and not "document.mockups";
// path() puts in the root name when the root itself fails.
JsonReader::JsonReader(const nlohmann::json& root, std::string rootName)
    : JsonReader(root, {}, std::make_shared<Document>(Document{std::move(rootName), {}})) {}

// Only a pointer to the value is kept, so the parsed JSON must outlive every reader made from it.
JsonReader::JsonReader(const nlohmann::json& value, std::string path,
                       std::shared_ptr<Document> document)
    : m_value(&value), m_path(std::move(path)), m_document(std::move(document)) {}

void JsonReader::fail(std::string_view what) const {
    if (!failed()) {
        m_document->failure = path() + ": " + std::string(what);
    }
}

bool JsonReader::expectObject() const {
    if (failed()) {
        return false;
    }
    if (!value().is_object()) {
        fail("expected an object");
        return false;
    }
    return true;
}

std::optional<JsonReader> JsonReader::member(std::string_view key) const {
    if (failed()) {
        return std::nullopt;
    }
    // On a value that is not an object, find() returns end(), so the member counts as missing and
    // no failure is recorded.
    const auto found = value().find(key);
    if (found == value().end() || found->is_null()) {
        return std::nullopt;
    }
    return child(*found, key);
}

JsonReader JsonReader::element(std::size_t index) const {
    // at() throws for a non-array or an index past the end; forEachElement checks both before it
    // calls this.
    return JsonReader(value().at(index), m_path + "[" + std::to_string(index) + "]", m_document);
}

JsonReader JsonReader::child(const nlohmann::json& value, std::string_view key) const {
    std::string path = m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
    return JsonReader(value, std::move(path), m_document);
}

void readValue(const JsonReader& in, std::string& out) {
    if (in.failed()) {
        return;
    }
    if (!in.value().is_string()) {
        in.fail("expected a string");
        return;
    }
    out = in.value().get<std::string>();
}

void readValue(const JsonReader& in, double& out) {
    if (in.failed()) {
        return;
    }
    // Integers pass as well, so 3 is read as 3.0.
    if (!in.value().is_number()) {
        in.fail("expected a number");
        return;
    }
    out = in.value().get<double>();
}

void readValue(const JsonReader& in, bool& out) {
    if (in.failed()) {
        return;
    }
    if (!in.value().is_boolean()) {
        in.fail("expected true or false");
        return;
    }
    out = in.value().get<bool>();
}

void readValue(const JsonReader& in, std::int64_t& out) {
    if (in.failed()) {
        return;
    }
    if (!in.value().is_number_integer()) {
        in.fail("expected an integer");
        return;
    }
    // The parser stores non-negative integers as unsigned, so the upper limit is checked before
    // the cast. 9223372036854775808, one above the signed maximum, is reported instead of turning
    // negative.
    if (in.value().is_number_unsigned()) {
        const auto wide = in.value().get<std::uint64_t>();
        if (wide > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            in.fail("integer out of range");
            return;
        }
        out = static_cast<std::int64_t>(wide);
        return;
    }
    out = in.value().get<std::int64_t>();
}

}  // namespace corvisto
