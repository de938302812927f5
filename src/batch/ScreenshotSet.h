// The screenshots of a set: one folder per language, files matched across languages by name.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch/Plan.h"

namespace corvisto::batch {

/// The screenshot files found for one language, keyed by name (the file name without its
/// extension, e.g. "01-home").
struct LanguageScreenshots {
    /// Whether the language's folder exists.
    bool found = false;
    std::map<std::string, std::filesystem::path> files;
};

/// What the screenshot folders hold.
struct ScreenshotSet {
    /// The languages of the set: the plan's, or every folder when it names none.
    std::vector<PlanLanguage> languages;
    /// Every screenshot name found in any language, in name order: the order of the pictures.
    std::vector<std::string> names;
    std::map<std::string, LanguageScreenshots> byLanguage;
};

/// Looks through `plan.screenshots` (relative to the plan's folder). Picture files are those
/// ending in .png, .jpg, .jpeg, .webp, .heic or .avif; hidden files and names that cannot be
/// a file name of the output are left out.
ScreenshotSet scanScreenshots(const Plan& plan);

/// The direction of a language given its tag: right to left for Arabic, Hebrew, Persian, Urdu,
/// Pashto, Sindhi, Kurdish (Sorani), Uyghur, Yiddish and Dhivehi, else left to right.
TextDirection directionOfLanguage(const std::string& tag);

/// The name a screenshot shows in output file names: its own name without a leading number
/// ("01-home" gives "home").
std::string displayName(const std::string& screenshotName);

}  // namespace corvisto::batch
