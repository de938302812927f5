// Shared by the renderer's tests: fixture mockups in temporary folders, configurations showing
// chosen pictures, and a render log the test can read.
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/Mockup.h"
#include "common/Bytes.h"
#include "common/TempDir.h"
#include "platform/ImageSource.h"
#include "render/MockupConfigurations.h"
#include "render/RenderLog.h"
#include "render/fixture/MockupFixture.h"

namespace corvisto::testing {

/// A render log writing into strings.
class CapturedLog {
public:
    RenderLog& log() { return m_log; }
    /// The progress lines written so far.
    std::vector<std::string> lines() const;
    std::string diagnostics() const { return m_diagnostics.str(); }

private:
    std::ostringstream m_progress;
    std::ostringstream m_diagnostics;
    RenderLog m_log{m_progress, m_diagnostics};
};

/// A fixture mockup written into a temporary folder, with that folder as its image source.
class FixtureFolder {
public:
    explicit FixtureFolder(const FixtureOptions& options = {});

    const Mockup& mockup() const { return m_mockup; }
    const ImageSource& images() const { return m_images; }
    const FixtureOptions& options() const { return m_options; }
    /// Deletes one of the fixture's pictures ("glare", "shadow", "mask", "frame", ...).
    void removePicture(const std::string& role) const;

private:
    TempDir m_folder;
    FixtureOptions m_options;
    Mockup m_mockup;
    FolderImageSource m_images;
};

/// A configuration whose screens (by layer id) show the given encoded pictures.
MockupRenderConfiguration showing(const std::map<std::string, ByteVector>& pictures);

/// A configuration whose every screen shows a quadrant picture; no shadow.
MockupRenderConfiguration showingQuadrants(const Mockup& mockup);

/// `mockup` with the layer `layerId` replaced by `layer` (or removed when `layer` is null).
Mockup withLayer(const Mockup& mockup, const std::string& layerId, LayerPtr layer);

}  // namespace corvisto::testing
