/*
 * Turns one JSON file into a caption table, taking each member either as a plain string title or
 * as an object with a required caption and an optional subtitle. Trouble inside members is looked
 * at once, after the loop, so a table is returned only when every member was good.
 */
#include "batch/Captions.h"

#include "batch/StorePresets.h"
#include "catalogue/JsonReader.h"
#include "common/ReadFile.h"

namespace corvisto::batch {

Result<CaptionTable> readCaptionFile(const std::filesystem::path& file) {
    const auto bytes = readFileContents(file);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    const auto document =
        parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!document) {
        return fail(ErrorKind::InvalidInput, kPlanDomain, kInvalidPlanCode,
                    file.string() + ": " + document.error());
    }
    const JsonReader in(*document, file.filename().string());
    CaptionTable table;
    in.forEachMember([&](const std::string& name, const JsonReader& entry) {
        Caption caption;
        if (entry.value().is_string()) {
            readValue(entry, caption.title);
        } else if (entry.expectObject()) {
            entry.required("caption", caption.title);
            entry.optional("subtitle", caption.subtitle);
        }
        // Also runs for a member of the wrong type; the check below then discards the whole table.
        table.emplace(name, std::move(caption));
    });
    if (in.failed()) {
        return fail(ErrorKind::InvalidInput, kPlanDomain, kInvalidPlanCode,
                    file.string() + ": " + *in.failure());
    }
    return table;
}

}  // namespace corvisto::batch
