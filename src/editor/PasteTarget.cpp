/*
 * Chooses the screen for a paste by comparing each screen's picture with the bundled placeholders,
 * falling back to the first screen.
 */
#include "editor/PasteTarget.h"

#include <algorithm>
#include <vector>

#include "catalogue/MockupQueries.h"
#include "platform/Resources.h"

namespace corvisto {
namespace {

// The bundled pictures new screens show; read once, they never change while the app runs.
const std::vector<SharedBytes>& placeholders() {
    // Tries wave1.jpg, wave2.jpg and so on until one fails to load. The numbering must have no
    // gap, or the pictures after it are not recognised as placeholders.
    static const std::vector<SharedBytes> pictures = [] {
        std::vector<SharedBytes> loaded;
        for (int number = 1;; ++number) {
            auto picture = loadResource("wave" + std::to_string(number) + ".jpg");
            if (!picture) {
                return loaded;
            }
            loaded.push_back(std::move(*picture));
        }
    }();
    return pictures;
}

bool showsPlaceholder(const LayerRenderConfiguration& screen) {
    // Compares the bytes, not the pointers, so a placeholder held in another buffer still counts.
    return !screen.data || std::any_of(placeholders().begin(), placeholders().end(),
                                       [&](const SharedBytes& placeholder) {
                                           return *placeholder == *screen.data;
                                       });
}

}  // namespace

std::string pasteTargetSlot(const Mockup& mockup, const LayersConfigDictionary& screens) {
    const auto layers = screenLayers(mockup);
    for (const LayerPtr& layer : layers) {
        // A screen without an entry in `screens` is passed over.
        const auto found = screens.find(layer->id);
        if (found != screens.end() && showsPlaceholder(found->second)) {
            return layer->id;
        }
    }
    return layers.empty() ? std::string() : layers.front()->id;
}

}  // namespace corvisto
