// The manifest of an output folder: every picture written, with the hashes of its inputs, so a
// rerun renders only pictures whose inputs changed.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "common/Result.h"

namespace corvisto::batch {

/// One picture of the manifest.
struct ManifestEntry {
    /// The SHA-256 of `inputs` as written: equal hashes mean equal inputs.
    std::string hash;
    /// What the picture was made from: files with their content hashes, captions, settings.
    nlohmann::ordered_json inputs;
};

/// The pictures of an output folder keyed by their path below it ("en-US/phone/store/01-home.png").
using Manifest = std::map<std::string, ManifestEntry>;

/// The manifest's file name in the output folder: "manifest.json", or
/// "manifest-K-of-N.json" for one shard of N, so that shards never write one file.
std::string manifestFileName(std::size_t shardIndex, std::size_t shardCount);

/// Reads a manifest; a missing file is an empty manifest. An error for a file that is not one.
[[nodiscard]] Result<Manifest> readManifest(const std::filesystem::path& file);

/// Writes the manifest atomically.
[[nodiscard]] Result<void> writeManifest(const std::filesystem::path& file,
                                         const Manifest& manifest);

/// The hash of a set of inputs, as ManifestEntry::hash holds it.
std::string inputsHash(const nlohmann::ordered_json& inputs);

}  // namespace corvisto::batch
