// Private to the platform module: a small JSON object kept in one file, the base of the
// preferences and of the key-value store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"

namespace corvisto {

/// Typed values under text keys in one JSON object file. The file is read at construction and
/// by reload(); every write re-reads it first (keeping keys another process wrote meanwhile),
/// changes one key and replaces the file atomically. A value of another type than asked for
/// reads as absent. A file that cannot be read as a JSON object reads as empty and is moved
/// aside to "<file>.unreadable-<time>", never overwritten. Safe for concurrent use.
class JsonFileStore {
public:
    explicit JsonFileStore(std::filesystem::path file);
    ~JsonFileStore();
    JsonFileStore(const JsonFileStore&) = delete;
    JsonFileStore& operator=(const JsonFileStore&) = delete;

    const std::filesystem::path& file() const { return m_file; }

    std::optional<bool> flag(const std::string& key) const;
    std::optional<std::int64_t> integer(const std::string& key) const;
    std::optional<std::string> text(const std::string& key) const;
    /// An array whose elements are all texts.
    std::optional<std::vector<std::string>> textList(const std::string& key) const;

    [[nodiscard]] Result<void> setFlag(const std::string& key, bool value);
    [[nodiscard]] Result<void> setInteger(const std::string& key, std::int64_t value);
    [[nodiscard]] Result<void> setText(const std::string& key, const std::string& value);
    [[nodiscard]] Result<void> setTextList(const std::string& key,
                                           const std::vector<std::string>& value);

    /// Reads the file again (to see what another process wrote).
    [[nodiscard]] Result<void> reload();

private:
    struct Values;

    template <typename Value>
    Result<void> set(const std::string& key, Value value);
    Result<void> reloadLocked();

    const std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    std::unique_ptr<Values> m_values;  // guarded by m_mutex
};

}  // namespace corvisto
