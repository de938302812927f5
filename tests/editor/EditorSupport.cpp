// The editor's test fixture.
#include "EditorSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <fstream>

#include "common/TestCatalogue.h"

namespace corvisto::testing {
namespace {

// Starts a catalogue server, loads its records through the app's services and makes editors over
// them, turning asynchronous work into calls that return once it has ended. A test serves a
// catalogue first, which fills m_mockups and m_config; before that, mockup() and editor() find no
// id. An editor is then shown with appear(), edited, and given time with settle() until its
// previews are done.
void writeFile(const std::filesystem::path& path, const ByteVector& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void EditorFixture::serveSample() {
    startServer(0, CORVISTO_SAMPLE_CATALOGUE);
    loadRecords();
}

// The order matters: writeGeneratedImages() takes its file names from m_generated, and the files
// are on disk before the server starts and the records are read.
void EditorFixture::serveGenerated(const std::vector<TestMockup>& mockups, bool withImages) {
    m_generated = mockups;
    writeCatalogue(m_catalogueFolder, mockups);
    if (withImages) {
        writeGeneratedImages();
    }
    startServer(0, m_catalogueFolder);
    loadRecords();
}

void EditorFixture::loadRecords() {
    bool done = false;
    // The result is moved into a queued call on the application object, so m_mockups and done
    // change on the main thread while waitFor() runs, whichever thread the callback came on.
    services().loadCatalogue([&](Result<std::vector<Mockup>> loaded) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&, loaded = std::move(loaded)] {
                if (loaded) {
                    m_mockups = *loaded;
                }
                done = true;
            },
            Qt::QueuedConnection);
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    // A failed load sets done as well, so on a first load it is this check that catches it.
    ASSERT_FALSE(m_mockups.empty());
    m_config.setMockups(m_mockups);
}

void EditorFixture::writeGeneratedImages() const {
    writeFile(m_catalogueFolder / "images" / "c.png", tinyPng());
    for (const TestMockup& mockup : m_generated) {
        writeFile(m_catalogueFolder / "images" / (mockup.id + "-frame.png"), tinyPng());
    }
}

const Mockup& EditorFixture::mockup(const std::string& id) const {
    for (const Mockup& candidate : m_mockups) {
        if (candidate.id == id) {
            return candidate;
        }
    }
    throw std::out_of_range("no mockup " + id);
}

std::unique_ptr<MockupDetailsViewModel> EditorFixture::editor(const std::string& id) {
    return std::make_unique<MockupDetailsViewModel>(mockup(id), &m_config, services());
}

bool EditorFixture::appear(MockupDetailsViewModel& editor) {
    // The spy is in place before appear() runs, so a load that ends at once is still counted.
    QSignalSpy finished(&editor, &MockupDetailsViewModel::loadFinished);
    editor.appear();
    if (!waitFor([&] { return finished.count() > 0; })) {
        ADD_FAILURE() << "the load did not end";
        return false;
    }
    return finished.at(0).at(0).toBool();
}

bool EditorFixture::settle(MockupDetailsViewModel& editor) {
    // Requests are posted first; let them arrive before asking whether a render runs.
    QCoreApplication::processEvents();
    return waitFor([&] {
        QCoreApplication::processEvents();
        return !editor.previews()->isRendering();
    });
}

Pixel pixelAt(const QImage& image, int x, int y) {
    const QColor color = image.pixelColor(x, y);
    return {color.red(), color.green(), color.blue(), color.alpha()};
}

}  // namespace corvisto::testing
