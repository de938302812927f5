// The rule by which the editor stores a layer a sheet hands back: every entry with the same id
// goes, the layer joins at the end (so it is drawn above the others and listed last).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace corvisto::layer_list {

/// Removes every layer whose id is `id`; returns how many went.
template <typename Layer>
std::size_t removeLayer(std::vector<Layer>& layers, const std::string& id) {
    return std::erase_if(layers, [&id](const Layer& entry) { return entry.id == id; });
}

/// Stores `layer` at the end of `layers`, in place of every entry with its id.
template <typename Layer>
void storeLayerAtEnd(std::vector<Layer>& layers, Layer layer) {
    removeLayer(layers, layer.id);
    layers.push_back(std::move(layer));
}

/// Writes `layer` over the entry with its id where that entry stands, keeping the order;
/// false when no entry has its id.
template <typename Layer>
bool replaceLayerInPlace(std::vector<Layer>& layers, const Layer& layer) {
    const auto found = std::find_if(layers.begin(), layers.end(),
                                    [&layer](const Layer& entry) { return entry.id == layer.id; });
    if (found == layers.end()) {
        return false;
    }
    *found = layer;
    return true;
}

/// The layer whose id is `id`, or null.
template <typename Layer>
const Layer* findLayer(const std::vector<Layer>& layers, const std::string& id) {
    const auto found = std::find_if(layers.begin(), layers.end(),
                                    [&id](const Layer& entry) { return entry.id == id; });
    return found == layers.end() ? nullptr : &*found;
}

}  // namespace corvisto::layer_list
