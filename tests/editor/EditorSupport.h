// The editor's test fixture: the catalogue server on the sample (or a generated) catalogue, the
// loaded records, and editors over them.
#pragma once

#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "catalogue/Mockup.h"
#include "editor/MockupDetailsViewModel.h"
#include "ui_support/MockupViewConfig.h"

namespace corvisto::testing {

class EditorFixture : public AppFixture {
protected:
    /// Serves the bundled sample catalogue and loads its records.
    void serveSample();
    /// Serves a generated catalogue in the fixture's folder and loads its records; with
    /// `withImages` off the layer pictures are missing, so every prefetch fails.
    void serveGenerated(const std::vector<TestMockup>& mockups, bool withImages = true);
    /// Loads the served catalogue's records into m_mockups and the window state.
    void loadRecords();
    /// Writes every picture the generated catalogue names.
    void writeGeneratedImages() const;

    const Mockup& mockup(const std::string& id) const;
    /// An editor of the loaded mockup `id` over the window state m_config.
    std::unique_ptr<MockupDetailsViewModel> editor(const std::string& id);
    /// Shows the editor and waits for its load; whether the load succeeded.
    static bool appear(MockupDetailsViewModel& editor);
    /// Waits until every preview asked for so far has ended.
    static bool settle(MockupDetailsViewModel& editor);

    MockupViewConfig m_config;
    std::vector<Mockup> m_mockups;
    std::vector<TestMockup> m_generated;
};

/// The colour of one pixel, components 0...255.
struct Pixel {
    int red, green, blue, alpha;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};
Pixel pixelAt(const QImage& image, int x, int y);

}  // namespace corvisto::testing
