/*
 * Turns the screenshot folders on disk into lists whose order does not depend on how the file
 * system returns its entries. scanScreenshots settles the languages first, from the plan or from
 * the subfolders, then scans each language's folder and merges the names found into one sorted
 * list. Folder errors go into error codes that are not reported: a folder that cannot be opened
 * simply yields nothing. The two functions at the end work on text alone and touch no files.
 */
#include "batch/ScreenshotSet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "batch/PlanFile.h"

namespace corvisto::batch {
namespace {

// The extension is lowered first, so "HOME.PNG" counts as well as "home.png".
bool isPictureFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array kExtensions = {".png", ".jpg", ".jpeg", ".webp", ".heic", ".avif"};
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

LanguageScreenshots scanLanguage(const std::filesystem::path& folder) {
    LanguageScreenshots found;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return found;
    }
    // Set before any file is looked at, so an empty folder (found, no files) stays distinct from a
    // missing one (not found).
    found.found = true;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().stem().string();
        if (entry.is_regular_file(error) && isPictureFile(entry.path()) && isSafeName(name)) {
            // Two files of one name ("home.png", "home.jpg"): the first in name order wins.
            const auto [at, added] = found.files.emplace(name, entry.path());
            // Directory order is unspecified and emplace keeps the entry already there, so the
            // smaller path has to replace it here: "home.jpg" wins over "home.png" whichever comes
            // first.
            if (!added && entry.path() < at->second) {
                at->second = entry.path();
            }
        }
    }
    return found;
}

std::vector<PlanLanguage> languageFolders(const std::filesystem::path& folder) {
    std::vector<PlanLanguage> languages;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string tag = entry.path().filename().string();
        if (entry.is_directory(error) && isSafeName(tag)) {
            languages.push_back({tag, std::nullopt, std::nullopt});
        }
    }
    // Sorted by tag because directory iteration promises no order.
    std::sort(languages.begin(), languages.end(),
              [](const PlanLanguage& a, const PlanLanguage& b) { return a.tag < b.tag; });
    return languages;
}

}  // namespace

ScreenshotSet scanScreenshots(const Plan& plan) {
    const std::filesystem::path folder = plan.folder / plan.screenshots;
    ScreenshotSet set;
    // Languages named by the plan keep the plan's order, and one without a folder still gets its
    // entry in byLanguage, with found false.
    set.languages = plan.languages.empty() ? languageFolders(folder) : plan.languages;
    std::set<std::string> names;
    for (const PlanLanguage& language : set.languages) {
        LanguageScreenshots shots = scanLanguage(folder / language.tag);
        for (const auto& [name, file] : shots.files) {
            names.insert(name);
        }
        set.byLanguage.emplace(language.tag, std::move(shots));
    }
    // The set has already sorted the names and dropped repeats: "01-home" in two languages and
    // "02-map" in one give two names.
    set.names.assign(names.begin(), names.end());
    return set;
}

TextDirection directionOfLanguage(const std::string& tag) {
    static constexpr std::array kRightToLeft = {"ar", "he",  "iw", "fa", "ur", "ps",
                                                "sd", "ckb", "ug", "yi", "dv"};
    // Only the part before the first '-' or '_' is compared, and as a whole: "ar-EG" gives "ar",
    // while a tag without a separator is taken entire.
    const std::string primary = tag.substr(0, tag.find_first_of("-_"));
    std::string lower = primary;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kRightToLeft.begin(), kRightToLeft.end(), lower) != kRightToLeft.end()
               ? TextDirection::RightToLeft
               : TextDirection::LeftToRight;
}

std::string displayName(const std::string& screenshotName) {
    const auto digits = std::find_if_not(screenshotName.begin(), screenshotName.end(),
                                         [](unsigned char c) { return std::isdigit(c) != 0; });
    // The end checks come before the characters are read. "2024", "01-" and "01home" stay whole,
    // and just one number goes: "01-02-home" gives "02-home".
    if (digits != screenshotName.begin() && digits != screenshotName.end() &&
        (*digits == '-' || *digits == '_') && digits + 1 != screenshotName.end()) {
        return std::string(digits + 1, screenshotName.end());
    }
    return screenshotName;
}

}  // namespace corvisto::batch
