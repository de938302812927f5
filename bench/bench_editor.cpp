// Editor figures against the real catalogue server on the sample catalogue: the time from
// opening a mockup to its first preview (cold and warm image cache), the preview after a
// one-field edit, the preview after each kind of single edit, and an export of a transparent
// and an opaque mockup with the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "catalogue/MockupQueries.h"
#include "common/CatalogueServerProcess.h"
#include "common/TempDir.h"
#include "editor/MockupDetailsViewModel.h"
#include "editor/PictureSlots.h"
#include "render/ImageEncoding.h"
#include "render/Raster.h"
#include "ui_support/AppServices.h"
#include "ui_support/MockupViewConfig.h"

namespace corvisto {
namespace {

/// Runs the event loop until `signal` of `sender` fires.
template <typename Sender, typename Signal>
void waitForSignal(Sender* sender, Signal signal) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The sample catalogue served on loopback and its records, once per process.
class Sample {
public:
    static Sample& get() {
        static Sample sample;
        return sample;
    }

    /// Services whose image cache lives in `folder`.
    AppServices services(const std::filesystem::path& folder) const {
        return AppServices::inFolder(folder, m_server->url());
    }
    const Mockup& mockup(const std::string& id) const {
        for (const Mockup& mockup : m_config.mockups()) {
            if (mockup.id == id) {
                return mockup;
            }
        }
        std::abort();
    }
    MockupViewConfig& config() { return m_config; }

private:
    Sample() : m_server(testing::CatalogueServerProcess::start(CORVISTO_SAMPLE_CATALOGUE)) {
        if (!m_server) {
            std::abort();
        }
        bool done = false;
        services(m_folder.path()).loadCatalogue([&](Result<std::vector<Mockup>> loaded) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&, loaded = std::move(loaded)] {
                    if (loaded) {
                        m_config.setMockups(*loaded);
                    }
                    done = true;
                },
                Qt::QueuedConnection);
        });
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    testing::TempDir m_folder;
    std::unique_ptr<testing::CatalogueServerProcess> m_server;
    MockupViewConfig m_config;
};

/// An editor of one sample mockup, loaded, over a cache in `folder`.
std::unique_ptr<MockupDetailsViewModel> openEditor(const std::string& id,
                                                   const std::filesystem::path& folder) {
    Sample& sample = Sample::get();
    auto editor = std::make_unique<MockupDetailsViewModel>(sample.mockup(id), &sample.config(),
                                                           sample.services(folder));
    editor->appear();
    waitForSignal(editor.get(), &MockupDetailsViewModel::loadFinished);
    return editor;
}

// Tap to first preview with an empty image cache: download, thumbnails, seed, render.
void BM_OpenToFirstPreviewCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<testing::TempDir>();
        state.ResumeTiming();
        auto editor = openEditor("iphone-14-pro", folder->path());
        state.PauseTiming();
        editor.reset();
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstPreviewCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with every file already in the image cache (a second opening).
void BM_OpenToFirstPreviewWarm(benchmark::State& state) {
    const testing::TempDir folder;
    openEditor("iphone-14-pro", folder.path());
    for (auto _ : state) {
        auto editor = openEditor("iphone-14-pro", folder.path());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstPreviewWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

// From a switch in the Mockup section to the new preview on screen.
void BM_PreviewAfterOneEdit(benchmark::State& state) {
    const testing::TempDir folder;
    auto editor = openEditor("iphone-14-pro", folder.path());
    for (auto _ : state) {
        editor->mockupSection()->setGlare(!editor->mockupSection()->glare());
        waitForSignal(editor->previews(), &PreviewScheduler::previewChanged);
    }
}
BENCHMARK(BM_PreviewAfterOneEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One edit of the editor for iteration `round`: prepared untimed, then made by the action it
/// returns. Each round changes something.
using Edit = std::function<std::function<void()>(MockupDetailsViewModel& editor, int round)>;

/// JPEG bytes of a 1170 x 2532 screenshot in a colour of its own for each round.
ByteVector screenshot(int round) {
    const int width = 1170;
    const int height = 2532;
    ByteVector rgba(static_cast<std::size_t>(width) * height * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<std::uint8_t>(round * 53);
        rgba[i + 1] = static_cast<std::uint8_t>((i / 4 / width) % 256);
    }
    return *encodeJpeg(*Raster::fromRgba8(width, height, rgba));
}

// From one edit to the new preview on screen. Frame colours cycle through the mockup's
// variations, so after the first round each frame is in the memory cache; every screenshot is
// new.
void BM_SingleEdit(benchmark::State& state, const Edit& edit) {
    const testing::TempDir folder;
    auto editor = openEditor("iphone-14-pro", folder.path());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto make = edit(*editor, ++round);
        state.ResumeTiming();
        make();
        waitForSignal(editor->previews(), &PreviewScheduler::previewChanged);
    }
}
BENCHMARK_CAPTURE(BM_SingleEdit, frame_colour, Edit([](MockupDetailsViewModel& editor, int round) {
                      const auto& variations =
                          Sample::get().mockup("iphone-14-pro").colorVariations;
                      const QString color = QString::fromStdString(
                          variations[static_cast<std::size_t>(round) % variations.size()].color);
                      return [&editor, color] { editor.colors()->setColor(color); };
                  }))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SingleEdit, new_screen_picture,
                  Edit([](MockupDetailsViewModel& editor, int round) {
                      const auto screens = screenLayers(Sample::get().mockup("iphone-14-pro"));
                      const QString slot = QString::fromStdString(screens.front()->id);
                      return [&editor, slot, bytes = screenshot(round)] {
                          editor.pictures()->putPicture(slot, bytes);
                      };
                  }))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SingleEdit, shadow, Edit([](MockupDetailsViewModel& editor, int) {
                      return [&editor] {
                          editor.mockupSection()->setShadow(!editor.mockupSection()->shadow());
                      };
                  }))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SingleEdit, reflection, Edit([](MockupDetailsViewModel& editor, int) {
                      return [&editor] {
                          editor.mockupSection()->setReflectionHeight(
                              editor.mockupSection()->reflectionHeight() > 0 ? 0 : 40);
                      };
                  }))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SingleEdit, background_kind, Edit([](MockupDetailsViewModel& editor, int) {
                      return [&editor] {
                          using Kind = MockupSectionViewModel::BackgroundKind;
                          editor.mockupSection()->setBackgroundKind(
                              editor.mockupSection()->backgroundKind() == Kind::Color
                                  ? Kind::Gradient
                                  : Kind::Color);
                      };
                  }))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Export at the frame's own size, encoded and written: 16-bit PNG, then JPEG. peak_MiB is the
// process's peak resident memory so far: run one export row alone to read it for that row.
void BM_Export(benchmark::State& state, const std::string& id) {
    const testing::TempDir folder;
    auto editor = openEditor(id, folder.path());
    editor->exporter()->setExportFolder(folder.path() / "exports");
    for (auto _ : state) {
        editor->exportMockup();
        waitForSignal(editor.get(), &MockupDetailsViewModel::exportFinished);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK_CAPTURE(BM_Export, transparent_png, std::string("iphone-14-pro"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, opaque_jpeg, std::string("iphone-12-desk"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace corvisto

int main(int argc, char** argv) {
    // The catalogue server binary sits beside this one.
    const auto here = std::filesystem::absolute(argv[0]).parent_path();
    ::setenv("CORVISTO_BIN_DIR", here.c_str(), 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
