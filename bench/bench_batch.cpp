// Store-set figures: one batch of 2 languages (English, Arabic) × 2 devices (the sample
// catalogue's iPhone 14 Pro and generic phone) × 3 screenshots × 2 phone store sizes (App
// Store 6.9-inch 1320 × 2868, Google Play 1080 × 1920) = 24 store pictures, rendered and
// written each iteration with every picture forced. Pictures per second is items_per_second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "batch/BatchRun.h"
#include "batch/PlanFile.h"
#include "catalogue/MockupDecoder.h"
#include "common/ReadFile.h"
#include "platform/Resources.h"

namespace corvisto {
namespace {

namespace fs = std::filesystem;

// Must equal languages × devices × screenshots × outputs of the plan written below. BM_StoreSet
// checks the summary against it and multiplies the item count by it, so a third device, for
// example, makes it 2 × 3 × 3 × 2 = 36.
constexpr std::size_t kPictures = 24;

/// The set in a temporary folder: screenshots are the bundled placeholder pictures.
class StoreSet {
public:
    // Everything is written before it is read: pictures, captions and plan.json go into the folder
    // first, then the presets are read because readPlanFile needs them, and the session comes last
    // because it takes over both the plan and the decoded mockups.
    StoreSet() : m_folder(makeFolder()) {
        const fs::path resources = resourceDirectory();
        for (const char* language : {"en", "ar"}) {
            fs::create_directories(m_folder / "shots" / language);
            for (int index = 1; index <= 3; ++index) {
                // wave1.jpg becomes shots/en/01-shot.jpg and shots/ar/01-shot.jpg. The stem
                // 01-shot is also the key of its text in the caption files, so the two names have
                // to change together.
                fs::copy_file(
                    resources / ("wave" + std::to_string(index) + ".jpg"),
                    m_folder / "shots" / language / ("0" + std::to_string(index) + "-shot.jpg"));
            }
        }
        fs::create_directories(m_folder / "captions");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it. The first entry is an object with a subtitle and
        // the others are plain strings, so both forms are covered.
        std::ofstream(m_folder / "captions" / "en.json")
            << R"({"01-shot": {"caption": "All your photos in one place", "subtitle": "Sorted for you"},
                   "02-shot": "Find any picture in seconds", "03-shot": "Share albums with family"})";
        std::ofstream(m_folder / "captions" / "ar.json")
            << R"({"01-shot": {"caption": "كل صورك في مكان واحد", "subtitle": "مرتبة تلقائيا"},
                   "02-shot": "اعثر على أي صورة في ثوانٍ", "03-shot": "شارك الألبومات مع العائلة"})";
        // The catalogue path is pasted in without JSON escaping, so it must hold no quote or
        // backslash. The folder names have to match the ones created above.
        const std::string plan =
            R"({"catalogue": ")" + (resources / "sample" / "catalogue.json").string() + R"(",
            "screenshots": "shots", "captions": "captions", "languages": ["en", "ar"],
            "devices": [{"name": "iphone", "mockup": "iphone-14-pro"},
                        {"name": "android", "mockup": "generic-phone"}],
            "outputs": [{"name": "app-store", "size": "app-store-iphone-6.9",
                         "background": {"gradient": ["#1B2A4A", "#3A6FF7"]}},
                        {"name": "play", "size": "google-play-phone",
                         "background": {"color": "#0E9F6E"}}]})";
        std::ofstream(m_folder / "plan.json") << plan;
        auto presets = batch::readStorePresets(resources / batch::kStorePresetsFile).value();
        auto read = batch::readPlanFile(m_folder / "plan.json", presets).value();
        const auto bytes = readFileContents(resources / "sample" / "catalogue.json").value();
        // The string_view only points into bytes, which is why bytes is a named variable that
        // lives through the decoding.
        auto mockups =
            decodeMockupsResponse(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                .value()
                .mockups;
        m_session = std::move(
            batch::prepareSession(std::move(read), std::move(mockups),
                                  std::make_shared<FolderImageSource>(resources / "sample"))
                .value());
    }

    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~StoreSet() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    batch::BatchSummary run(std::size_t workers) {
        batch::BatchOptions options;
        options.outputFolder = m_folder / "out";
        options.workers = workers;
        // Each call on one StoreSet writes to the same out folder, so a second call would find the
        // first call's pictures there.
        options.force = true;
        return batch::runBatch(*m_session, options, [](const batch::JobReport&, std::size_t) {});
    }

private:
    // mkdtemp creates the folder and replaces the six X characters in the string's own buffer, so
    // pattern must be writable and is returned only afterwards.
    static fs::path makeFolder() {
        std::string pattern = (fs::temp_directory_path() / "bench-batch-XXXXXX");
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        return pattern;
    }

    fs::path m_folder;
    std::unique_ptr<batch::BatchSession> m_session;
};

void BM_StoreSet(benchmark::State& state) {
    // Built outside the timed loop, so copying, planning and decoding do not count. Each
    // repetition calls this function again and gets a fresh folder and session.
    StoreSet set;
    const auto workers = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const auto summary = set.run(workers);
        if (summary.rendered != kPictures) {
            state.SkipWithError("not every picture was rendered");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPictures));
}
// One iteration per repetition, because a whole set is long enough to time; the five repetitions
// supply the mean and spread. Wall-clock time is used because CPU time covers only the calling
// thread and would miss work done by other workers.
BENCHMARK(BM_StoreSet)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace
}  // namespace corvisto

BENCHMARK_MAIN();
