// A strict, path-tracking reader over parsed JSON: each failure names where it happened
// ("mockups[3].layers[0].zIndex: expected an integer"), and the first failure wins.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

namespace corvisto {

/// Parses JSON text without throwing; a syntax error is described with its byte offset.
tl::expected<nlohmann::json, std::string> parseJson(std::string_view text);

/// A view of one JSON value and its path in the document. Readers of one document share a
/// single failure record: after the first failure every further read is a no-op, so decoding
/// code reads field after field and checks `failed()` once at the end.
///
/// Values are read by `readValue(const JsonReader&, T&)` overloads found by argument-dependent
/// lookup: the scalar, list and shared-pointer ones below, and one per record type that
/// its decoder declares in namespace corvisto.
class JsonReader {
public:
    /// A reader of a whole document; messages name its root `rootName`.
    JsonReader(const nlohmann::json& root, std::string rootName);

    const nlohmann::json& value() const { return *m_value; }
    /// Where the value sits, such as `mockups[3].layers[0]`; the root name for the root.
    std::string path() const { return m_path.empty() ? m_document->rootName : m_path; }

    bool failed() const { return m_document->failure.has_value(); }
    /// The first failure of the document: `<path>: <what>`.
    const std::optional<std::string>& failure() const { return m_document->failure; }
    /// Records a failure at this value unless one is recorded already.
    void fail(std::string_view what) const;

    /// True when the value is an object; otherwise records "expected an object".
    bool expectObject() const;

    /// The member `key` of this object, or nothing when it is missing or null.
    std::optional<JsonReader> member(std::string_view key) const;
    /// The element at `index` of this array.
    JsonReader element(std::size_t index) const;

    /// Reads a member that must be present and not null.
    template <typename T>
    void required(std::string_view key, T& out) const {
        if (failed()) {
            return;
        }
        const auto found = value().find(key);
        if (found == value().end()) {
            fail("missing key \"" + std::string(key) + "\"");
            return;
        }
        readValue(child(*found, key), out);
    }

    /// Reads a member that may be missing or null; then `out` keeps what it holds.
    template <typename T>
    void optional(std::string_view key, T& out) const {
        if (auto field = member(key)) {
            readValue(*field, out);
        }
    }

    /// Reads a member that may be missing (`out` keeps what it holds) or null (`out` is reset).
    template <typename T>
    void optional(std::string_view key, std::optional<T>& out) const {
        if (failed() || !value().contains(key)) {
            return;
        }
        if (auto field = member(key)) {
            T read{};
            readValue(*field, read);
            out = std::move(read);
        } else {
            out.reset();
        }
    }

    /// Calls `visit(elementReader)` for each element of this array, in order, until a read
    /// fails; records "expected an array" when the value is not one.
    template <typename Visit>
    void forEachElement(Visit visit) const {
        if (failed()) {
            return;
        }
        if (!value().is_array()) {
            fail("expected an array");
            return;
        }
        for (std::size_t index = 0; index < value().size() && !failed(); ++index) {
            visit(element(index));
        }
    }

    /// Calls `visit(key, memberReader)` for each member of this object that is not null, until
    /// a read fails; records "expected an object" when the value is not one.
    template <typename Visit>
    void forEachMember(Visit visit) const {
        if (!expectObject()) {
            return;
        }
        for (const auto& item : value().items()) {
            if (failed()) {
                return;
            }
            if (!item.value().is_null()) {
                visit(item.key(), child(item.value(), item.key()));
            }
        }
    }

private:
    struct Document {
        std::string rootName;
        std::optional<std::string> failure;
    };

    JsonReader(const nlohmann::json& value, std::string path, std::shared_ptr<Document> document);
    JsonReader child(const nlohmann::json& value, std::string_view key) const;

    const nlohmann::json* m_value;
    std::string m_path;
    std::shared_ptr<Document> m_document;
};

void readValue(const JsonReader& in, std::string& out);
void readValue(const JsonReader& in, double& out);
void readValue(const JsonReader& in, bool& out);
/// Reads a JSON integer that fits `out`'s type (1.0 and 1e3 are not integers here).
void readValue(const JsonReader& in, std::int64_t& out);

template <std::integral T>
requires(!std::same_as<T, bool> &&
         !std::same_as<T, std::int64_t>) void readValue(const JsonReader& in, T& out) {
    std::int64_t wide = 0;
    readValue(in, wide);
    if (in.failed()) {
        return;
    }
    if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()) {
        in.fail("integer out of range");
        return;
    }
    out = static_cast<T>(wide);
}

template <typename T>
void readValue(const JsonReader& in, std::vector<T>& out) {
    std::vector<T> read;
    in.forEachElement([&](const JsonReader& element) {
        T item{};
        readValue(element, item);
        read.push_back(std::move(item));
    });
    if (!in.failed()) {
        out = std::move(read);
    }
}

/// Shared records (such as layers) are read once and shared by every copy of their owner.
template <typename T>
void readValue(const JsonReader& in, std::shared_ptr<const T>& out) {
    T read{};
    readValue(in, read);
    out = std::make_shared<const T>(std::move(read));
}

}  // namespace corvisto
