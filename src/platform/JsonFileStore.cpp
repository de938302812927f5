/*
 * Mirrors one JSON object file in memory, with m_mutex guarding the mirror. Getters answer from
 * the mirror and do not touch the file. Setters go through set(), which reloads the file, changes
 * one key and replaces the file. The constructor, reload() and set() share reloadLocked(), which
 * renames a file it cannot use, so that a later write starts a new file and the old bytes are
 * kept.
 */
#include "platform/JsonFileStore.h"

#include <cerrno>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"

namespace corvisto {
namespace {

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &parts);
    return text;
}

/// Moves an unreadable file out of the way so that the next write cannot destroy it.
Result<void> moveAside(const std::filesystem::path& file) {
    auto aside = file;
    aside += ".unreadable-" + timeStamp();
    // A POSIX rename replaces an existing target, so a name already taken within the same second
    // gets "-1", then "-2". Each round starts again from the plain path because += appends.
    for (int attempt = 1; std::filesystem::exists(aside); ++attempt) {
        aside = file;
        aside += ".unreadable-" + timeStamp() + "-" + std::to_string(attempt);
    }
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) {
        return tl::unexpected(fileError(error.value(), "cannot move aside", file));
    }
    std::cerr << "corvisto: " << file.string() << " could not be read; kept as " << aside.string()
              << '\n';
    return {};
}

}  // namespace

struct JsonFileStore::Values {
    nlohmann::json object = nlohmann::json::object();
};

JsonFileStore::JsonFileStore(std::filesystem::path file)
    : m_file(std::move(file)), m_values(std::make_unique<Values>()) {
    std::lock_guard lock(m_mutex);
    // A failure leaves the defaults; the next write reports it again.
    static_cast<void>(reloadLocked());
}

// Defaulted here, where Values is complete, because unique_ptr needs the whole type to delete it.
JsonFileStore::~JsonFileStore() = default;

Result<void> JsonFileStore::reload() {
    std::lock_guard lock(m_mutex);
    return reloadLocked();
}

// The caller must hold m_mutex. It is not recursive, so set() has to call this and not reload().
// The object is emptied first, so a failed read leaves no stale values; a missing file is a
// success with no keys.
Result<void> JsonFileStore::reloadLocked() {
    m_values->object = nlohmann::json::object();
    std::error_code error;
    if (!std::filesystem::exists(m_file, error)) {
        return error ? Result<void>(tl::unexpected(fileError(error.value(), "cannot read", m_file)))
                     : Result<void>();
    }
    std::ifstream stream(m_file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // The last argument makes parse() return a discarded value on bad text instead of throwing. A
    // failed read uses the same value, so one test below catches both, along with valid JSON of
    // another kind such as [1].
    auto parsed = stream.bad() || !stream.is_open()
                      ? nlohmann::json(nlohmann::json::value_t::discarded)
                      : nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        // A successful move returns success, so set() goes on to write a file with just its own
        // key. A failed move returns an error, which stops set() before it writes over the file.
        return moveAside(m_file);
    }
    m_values->object = std::move(parsed);
    return {};
}

std::optional<bool> JsonFileStore::flag(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_values->object.find(key);
    if (found == m_values->object.end() || !found->is_boolean()) {
        return std::nullopt;
    }
    return found->get<bool>();
}

std::optional<std::int64_t> JsonFileStore::integer(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_values->object.find(key);
    if (found == m_values->object.end()) {
        return std::nullopt;
    }
    // The parser stores non-negative integers as unsigned. 9223372036854775808, one above the
    // int64 maximum, therefore reads as absent instead of turning negative.
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
    if (!found->is_number_integer()) {
        return std::nullopt;
    }
    return found->get<std::int64_t>();
}

std::optional<std::string> JsonFileStore::text(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_values->object.find(key);
    if (found == m_values->object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<std::vector<std::string>> JsonFileStore::textList(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_values->object.find(key);
    if (found == m_values->object.end() || !found->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const auto& element : *found) {
        if (!element.is_string()) {
            // One element of another type makes the whole list absent, so callers never get part
            // of it. An empty array still gives an empty list.
            return std::nullopt;
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

Result<void> JsonFileStore::setFlag(const std::string& key, bool value) {
    return set(key, value);
}

Result<void> JsonFileStore::setInteger(const std::string& key, std::int64_t value) {
    return set(key, value);
}

Result<void> JsonFileStore::setText(const std::string& key, const std::string& value) {
    return set(key, value);
}

Result<void> JsonFileStore::setTextList(const std::string& key,
                                        const std::vector<std::string>& value) {
    return set(key, value);
}

template <typename Value>
Result<void> JsonFileStore::set(const std::string& key, Value value) {
    std::lock_guard lock(m_mutex);
    if (auto reloaded = reloadLocked(); !reloaded) {
        return reloaded;
    }
    m_values->object[key] = std::move(value);
    // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
    const auto text =
        m_values->object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return writeFileAtomically(m_file, text, SyncToDisk::Yes);
}

}  // namespace corvisto
