/*
 * Builds what the renderer's tests start from: a mockup on disk, a configuration that shows
 * pictures on its screens, and altered copies of a mockup. A fixture folder is written first, and
 * its mockup then supplies the layer ids under which a configuration files its pictures.
 */
#include "render/RenderTestSupport.h"

#include <algorithm>

#include "catalogue/MockupQueries.h"

namespace corvisto::testing {

// Splits a copy of the text, so it may be called repeatedly between renders; an empty log gives an
// empty vector.
std::vector<std::string> CapturedLog::lines() const {
    std::vector<std::string> lines;
    std::istringstream text(m_progress.str());
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Initialisation follows the declaration order in the class: the folder must exist before the
// mockup is written into it.
FixtureFolder::FixtureFolder(const FixtureOptions& options)
    : m_options(options)
    , m_mockup(writeFixtureMockup(m_folder.path(), options))
    , m_images(m_folder.path()) {}

void FixtureFolder::removePicture(const std::string& role) const {
    std::filesystem::remove(m_folder.path() / (m_options.id + "-" + role + ".png"));
}

MockupRenderConfiguration showing(const std::map<std::string, ByteVector>& pictures) {
    MockupRenderConfiguration configuration;
    configuration.shadow = false;
    for (const auto& [id, bytes] : pictures) {
        configuration.layersConfigDictionary.emplace(
            id, LayerRenderConfiguration(makeSharedBytes(bytes)));
    }
    return configuration;
}

MockupRenderConfiguration showingQuadrants(const Mockup& mockup) {
    std::map<std::string, ByteVector> pictures;
    for (const LayerPtr& layer : screenLayers(mockup)) {
        pictures.emplace(layer->id, quadrantPng(40, 60));
    }
    return showing(pictures);
}

Mockup withLayer(const Mockup& mockup, const std::string& layerId, LayerPtr layer) {
    Mockup changed = mockup;
    // The search runs on the copy, so the caller's mockup keeps its layers. An unknown id gives an
    // unchanged copy.
    const auto found = std::find_if(changed.layers.begin(), changed.layers.end(),
                                    [&](const LayerPtr& each) { return each->id == layerId; });
    if (found != changed.layers.end()) {
        if (layer) {
            *found = std::move(layer);
        } else {
            changed.layers.erase(found);
        }
    }
    return changed;
}

}  // namespace corvisto::testing
