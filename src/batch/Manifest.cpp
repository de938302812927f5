/*
 * Stores and loads the record of an output folder's pictures as JSON, and computes the hash that
 * stands for a picture's inputs. Writing and hashing share one text form, differing only in
 * indentation. Reading checks the structure and returns either the whole manifest or an error.
 */
#include "batch/Manifest.h"

#include <cerrno>

#include "batch/StorePresets.h"
#include "catalogue/JsonReader.h"
#include "common/ReadFile.h"
#include "platform/AtomicFile.h"
#include "platform/ContentHash.h"

namespace corvisto::batch {
namespace {

constexpr int kManifestVersion = 1;

// Invalid UTF-8 is replaced instead of making `dump` throw. An indent of -1 gives compact text on
// one line.
std::string dumpText(const nlohmann::ordered_json& json, int indent) {
    return json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string manifestFileName(std::size_t shardIndex, std::size_t shardCount) {
    if (shardCount <= 1) {
        return "manifest.json";
    }
    return "manifest-" + std::to_string(shardIndex) + "-of-" + std::to_string(shardCount) + ".json";
}

Result<Manifest> readManifest(const std::filesystem::path& file) {
    const auto bytes = readFileContents(file);
    if (!bytes) {
        // Only a missing file counts as empty; other read errors are passed on.
        if (bytes.error().kind == ErrorKind::NotFound) {
            return Manifest{};
        }
        return tl::unexpected(bytes.error());
    }
    const auto document =
        parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!document) {
        return fail(ErrorKind::InvalidInput, kPlanDomain, kInvalidPlanCode,
                    file.string() + ": " + document.error());
    }
    const JsonReader in(*document, "manifest");
    Manifest manifest;
    if (in.expectObject()) {
        if (const auto pictures = in.member("pictures")) {
            pictures->forEachElement([&](const JsonReader& entry) {
                std::string path;
                ManifestEntry read;
                if (entry.expectObject()) {
                    entry.required("path", path);
                    entry.required("hash", read.hash);
                    if (const auto inputs = entry.member("inputs")) {
                        read.inputs = nlohmann::ordered_json(inputs->value());
                    }
                }
                // A path listed twice keeps its last entry. An entry that failed to read is
                // inserted too, but the check after the loop then discards the manifest.
                manifest.insert_or_assign(path, std::move(read));
            });
        }
    }
    if (in.failed()) {
        return fail(ErrorKind::InvalidInput, kPlanDomain, kInvalidPlanCode,
                    file.string() + ": " + *in.failure());
    }
    return manifest;
}

Result<void> writeManifest(const std::filesystem::path& file, const Manifest& manifest) {
    nlohmann::ordered_json pictures = nlohmann::ordered_json::array();
    // The map iterates in path order, so the same pictures are written in the same order.
    for (const auto& [path, entry] : manifest) {
        pictures.push_back({{"path", path}, {"hash", entry.hash}, {"inputs", entry.inputs}});
    }
    const nlohmann::ordered_json document{{"version", kManifestVersion}, {"pictures", pictures}};
    return writeFileAtomically(file, dumpText(document, 2) + "\n", SyncToDisk::No);
}

std::string inputsHash(const nlohmann::ordered_json& inputs) {
    // `ordered_json` keeps insertion order, so the same inputs added in another order give another
    // hash.
    return sha256Hex(dumpText(inputs, -1));
}

}  // namespace corvisto::batch
