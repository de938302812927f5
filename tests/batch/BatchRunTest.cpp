// A small store set run end to end: 2 languages (Arabic, Japanese) × 2 devices × 2 screenshots
// × 2 sizes. Exact sizes, captions inside the picture and clear of the device, Arabic at the
// right, the manifest, reruns that redo only what changed, and failures kept to their own jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "BatchFixture.h"
#include "batch/BatchRun.h"
#include "batch/JobRenderer.h"
#include "batch/Manifest.h"
#include "common/ReadFile.h"
#include "render/ImageDecoding.h"

namespace corvisto::batch {
namespace {

namespace fs = std::filesystem;

class BatchRun : public ::testing::Test {
protected:
    /// Runs every job of the fixture's plan into the output folder; the reports by path.
    std::map<std::string, JobReport> run(bool force = false) {
        m_session = m_set.session();
        std::map<std::string, JobReport> reports;
        BatchOptions options;
        options.outputFolder = m_output.path();
        options.workers = 2;
        options.force = force;
        m_summary = runBatch(*m_session, options, [&](const JobReport& report, std::size_t) {
            reports.emplace(report.job->path, report);
        });
        return reports;
    }

    static std::set<std::string> pathsIn(const std::map<std::string, JobReport>& reports,
                                         JobState state) {
        std::set<std::string> paths;
        for (const auto& [path, report] : reports) {
            if (report.state == state) {
                paths.insert(path);
            }
        }
        return paths;
    }

    testing::StoreSetFixture m_set;
    testing::TempDir m_output;
    std::unique_ptr<BatchSession> m_session;
    BatchSummary m_summary;
};

TEST_F(BatchRun, EveryPictureHasItsExactSizeAndTheManifestListsThem) {
    const auto reports = run();
    ASSERT_EQ(reports.size(), 16u);
    EXPECT_EQ(m_summary.rendered, 16u);
    EXPECT_EQ(m_summary.failed, 0u);
    for (const auto& [path, report] : reports) {
        EXPECT_EQ(report.state, JobState::Rendered) << path << ": " << report.message;
        const auto bytes = readFileContents(m_output.path() / path);
        ASSERT_TRUE(bytes.has_value()) << path;
        const auto picture = decodeImage(*bytes);
        ASSERT_TRUE(picture.has_value()) << path;
        const bool tall = path.find("/tall/") != std::string::npos;
        EXPECT_EQ(picture->width(), tall ? 300 : 640) << path;
        EXPECT_EQ(picture->height(), tall ? 600 : 400) << path;
    }
    const auto manifest = readManifest(m_output.path() / "manifest.json");
    ASSERT_TRUE(manifest.has_value());
    ASSERT_EQ(manifest->size(), 16u);
    const ManifestEntry& entry = manifest->at("ar/phone/tall/01-home.png");
    EXPECT_EQ(entry.hash.size(), 64u);
    EXPECT_EQ(entry.inputs["screenshots"][0]["name"], "01-home");
    EXPECT_EQ(entry.inputs["language"], "ar");
}

TEST_F(BatchRun, CaptionsLieInsideThePictureClearOfTheDeviceAndArabicAtTheRight) {
    m_session = m_set.session();
    for (const Job& job : m_session->jobs) {
        const auto rendered = renderJob(*m_session, job);
        ASSERT_TRUE(rendered.has_value()) << job.path << ": " << rendered.error().message;
        ASSERT_TRUE(rendered->captionInk && rendered->device) << job.path;
        const RectD ink = *rendered->captionInk;
        const RectD device = *rendered->device;
        const PixelSize size = rendered->size;
        EXPECT_GE(ink.x, 0) << job.path;
        EXPECT_GE(ink.y, 0) << job.path;
        EXPECT_LE(ink.x + ink.width, size.width) << job.path;
        EXPECT_LE(ink.y + ink.height, size.height) << job.path;
        EXPECT_LE(ink.y + ink.height, device.y) << job.path << ": caption overlaps the device";
        EXPECT_LE(device.x + device.width, size.width) << job.path;
        EXPECT_LE(device.y + device.height, size.height) << job.path;
        const double margin = std::round(0.06 * std::min(size.width, size.height));
        const double rightGap = size.width - margin - (ink.x + ink.width);
        const double leftGap = ink.x - margin;
        if (job.path.starts_with("ar/")) {
            EXPECT_LT(rightGap, 8) << job.path << ": Arabic is not right-aligned";
        } else {
            EXPECT_LT(leftGap, 8) << job.path << ": Japanese does not start at the left";
        }
    }
}

TEST_F(BatchRun, ARerunRendersOnlyWhatAChangedScreenshotFeeds) {
    run();
    const auto unchanged = run();
    EXPECT_TRUE(pathsIn(unchanged, JobState::Rendered).empty());
    EXPECT_EQ(pathsIn(unchanged, JobState::UpToDate).size(), 16u);

    m_set.writeScreenshot("ar", "01-home", {0.1, 0.1, 0.1, 1});
    const auto touched = run();
    EXPECT_EQ(pathsIn(touched, JobState::Rendered),
              (std::set<std::string>{"ar/phone/tall/01-home.png", "ar/phone/wide/01-home.png",
                                     "ar/tablet/tall/01-home.png", "ar/tablet/wide/01-home.png"}));
    EXPECT_EQ(pathsIn(touched, JobState::UpToDate).size(), 12u);

    // A picture deleted by hand is made again; --force makes them all.
    fs::remove(m_output.path() / "ja/tablet/wide/02-list.png");
    EXPECT_EQ(pathsIn(run(), JobState::Rendered),
              (std::set<std::string>{"ja/tablet/wide/02-list.png"}));
    EXPECT_EQ(pathsIn(run(true), JobState::Rendered).size(), 16u);
}

TEST_F(BatchRun, AMissingFileOrKeyFailsOnlyItsOwnJobs) {
    fs::remove(m_set.folder() / "shots" / "ja" / "02-list.png");
    m_set.writePlan(R"({
        "catalogue": "catalogue/catalogue.json", "screenshots": "shots", "captions": "captions",
        "languages": ["ar", "ja"],
        "devices": [{"name": "phone", "mockup": "fixture-phone"},
                    {"name": "gone", "mockup": "no-such-mockup"}],
        "outputs": [{"name": "tall", "size": "300x600"}]
    })");
    const auto reports = run();
    EXPECT_EQ(pathsIn(reports, JobState::Rendered),
              (std::set<std::string>{"ar/phone/tall/01-home.png", "ar/phone/tall/02-list.png",
                                     "ja/phone/tall/01-home.png"}));
    const auto failed = pathsIn(reports, JobState::Failed);
    EXPECT_EQ(failed.size(), 5u);
    EXPECT_EQ(m_summary.failed, 5u);
    const std::string& missing = reports.at("ja/phone/tall/02-list.png").message;
    EXPECT_NE(missing.find("language \"ja\" (languages[1])"), std::string::npos) << missing;
    EXPECT_NE(missing.find("screenshot \"02-list\" is missing"), std::string::npos) << missing;
    const std::string& mockup = reports.at("ar/gone/tall/01-home.png").message;
    EXPECT_NE(mockup.find("devices[1].mockup: the catalogue has no mockup \"no-such-mockup\""),
              std::string::npos)
        << mockup;
    // Failed pictures are not in the manifest, so the next run tries them again.
    const auto manifest = readManifest(m_output.path() / "manifest.json");
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->size(), 3u);
}

TEST_F(BatchRun, AMissingCaptionFailsOnlyTheStorePicturesOfThatScreenshot) {
    m_set.writePlan(R"({
        "catalogue": "catalogue/catalogue.json", "screenshots": "shots", "captions": "captions",
        "languages": ["ar", "ja"], "devices": [{"name": "phone", "mockup": "fixture-phone"}],
        "outputs": [{"name": "tall", "size": "300x600"}, {"name": "alone", "kind": "device"}]
    })");
    const std::string ja = R"({"01-home": "すべての写真をひとつの場所に"})";
    std::ofstream(m_set.folder() / "captions" / "ja.json") << ja;
    const auto reports = run();
    EXPECT_EQ(pathsIn(reports, JobState::Failed),
              (std::set<std::string>{"ja/phone/tall/02-list.png"}));
    EXPECT_NE(reports.at("ja/phone/tall/02-list.png").message.find("has no caption \"02-list\""),
              std::string::npos);
    EXPECT_EQ(pathsIn(reports, JobState::Rendered).size(), 7u);
}

}  // namespace
}  // namespace corvisto::batch
