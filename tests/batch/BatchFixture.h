// A small store set written by the tests: a catalogue of two drawn devices, screenshots and
// captions in Arabic and Japanese, and a plan with store pictures of two sizes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "batch/BatchSession.h"
#include "batch/Plan.h"
#include "common/Rgba.h"
#include "common/TempDir.h"

namespace corvisto::testing {

/// The set's folder: "catalogue/", "shots/<language>/<name>.png", "captions/<language>.json"
/// and "plan.json".
class StoreSetFixture {
public:
    /// Languages "ar" and "ja", devices "phone" (one screen) and "tablet" (one screen),
    /// screenshots "01-home" and "02-list", outputs "tall" (300x600) and "wide" (640x400).
    StoreSetFixture();

    const std::filesystem::path& folder() const { return m_folder.path(); }
    std::filesystem::path planFile() const { return folder() / "plan.json"; }
    /// Writes a screenshot of one colour.
    void writeScreenshot(const std::string& language, const std::string& name,
                         const Rgba& color) const;
    /// Rewrites the plan file with `json`.
    void writePlan(const std::string& json) const;

    /// The plan and a session over the fixture's catalogue.
    batch::Plan plan() const;
    std::unique_ptr<batch::BatchSession> session() const;

    /// The plan text the fixture starts with.
    static std::string defaultPlanJson();

private:
    TempDir m_folder;
};

}  // namespace corvisto::testing
