/*
 * Gives each preference a fixed key and a default on top of one JsonFileStore. Getters replace an
 * absent or mistyped value with the default, while setters return the store's result so that a
 * failed write reaches the caller.
 */
#include "platform/Preferences.h"

#include "platform/UserFolders.h"

namespace corvisto {
namespace {

// These texts are the keys in the saved file: after a rename, values stored under the old key
// would read as their defaults.
constexpr const char* kHasShownIntro = "hasShownIntro";
constexpr const char* kLaunchCount = "launchCount";
constexpr const char* kUseList = "useList";
constexpr const char* kSaveFolder = "saveFolder";

}  // namespace

std::filesystem::path Preferences::defaultFile() {
    return userConfigFolder() / "preferences.json";
}

Preferences::Preferences(std::filesystem::path file) : m_store(std::move(file)) {}

bool Preferences::hasShownIntro() const {
    return m_store.flag(kHasShownIntro).value_or(false);
}

Result<void> Preferences::setHasShownIntro(bool shown) {
    return m_store.setFlag(kHasShownIntro, shown);
}

std::int64_t Preferences::launchCount() const {
    return m_store.integer(kLaunchCount).value_or(0);
}

Result<void> Preferences::setLaunchCount(std::int64_t count) {
    return m_store.setInteger(kLaunchCount, count);
}

bool Preferences::useList() const {
    return m_store.flag(kUseList).value_or(false);
}

Result<void> Preferences::setUseList(bool useList) {
    return m_store.setFlag(kUseList, useList);
}

std::filesystem::path Preferences::saveFolder() const {
    return m_store.text(kSaveFolder).value_or(std::string());
}

Result<void> Preferences::setSaveFolder(const std::filesystem::path& folder) {
    return m_store.setText(kSaveFolder, folder.string());
}

}  // namespace corvisto
