// A snapshot of where a mockup's files are stored.
#include "layer_editors/ResolvedImages.h"

namespace corvisto {

ResolvedImages::ResolvedImages(const Mockup& mockup, const ImageSource& images) {
    const auto add = [&](const std::string& url) {
        // A file that is not stored gets no entry, so hasEntry() later answers false for it. When
        // several layers share a URL, the first entry stays.
        if (const auto path = images.diskPath(url)) {
            m_paths.emplace(url, *path);
        }
    };
    for (const auto& layer : mockup.layers) {
        // Both the layer and its file may be absent; such layers contribute nothing.
        if (layer && layer->file) {
            add(layer->file->url);
        }
    }
    for (const auto& variation : mockup.colorVariations) {
        add(variation.file.url);
    }
}

bool ResolvedImages::hasEntry(const std::string& key) const {
    return m_paths.contains(key);
}

std::optional<std::filesystem::path> ResolvedImages::diskPath(const std::string& key) const {
    const auto found = m_paths.find(key);
    return found == m_paths.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace corvisto
