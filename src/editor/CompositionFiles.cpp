/*
 * Moves the document's configuration to and from composition files and reports the outcome through
 * signals. Each method first turns the chosen URL into a local path, and a failure emits refused
 * and returns before the document is changed. Opening merges the file into the current
 * configuration instead of simply replacing it, and restoring is an open followed by a different
 * unsaved state.
 */
#include "editor/CompositionFiles.h"

#include "editor/FileChoice.h"
#include "editor/SaveTarget.h"
#include "render/CompositionFile.h"

namespace corvisto {

// The document is held by plain pointer and not owned, so it must outlive this object.
CompositionFiles::CompositionFiles(MockupDocument* document, QObject* parent)
    : QObject(parent), m_document(document) {}

QUrl CompositionFiles::suggestedFile() const {
    return QUrl::fromLocalFile(FileChoice::picturesFolder().toLocalFile() + "/" +
                               QString::fromStdString(m_document->mockup().id) + ".corvisto.json");
}

bool CompositionFiles::save(const QUrl& file) {
    const auto path = localSavePath(file, QStringLiteral("json"));
    if (!path) {
        Q_EMIT refused(kNoSaveTargetMessage);
        return false;
    }
    const auto written =
        writeCompositionFile(m_document->configuration(), *path, m_document->mockup().id);
    if (!written) {
        Q_EMIT refused(saveFailureMessage(QStringLiteral("The composition"), written.error()));
        return false;
    }
    Q_EMIT unsavedChanged(false);
    return true;
}

bool CompositionFiles::open(const QUrl& file) {
    const auto path = localSavePath(file);
    if (!path) {
        Q_EMIT refused(kNoSaveTargetMessage);
        return false;
    }
    // The file is read in full before the edit, so a failed read leaves the current composition as
    // it was.
    auto read = readCompositionFile(*path);
    if (!read) {
        Q_EMIT refused(
            QStringLiteral("This composition could not be opened (%1). Choose a composition "
                           "saved by Corvisto.")
                .arg(QString::fromStdString(read.error().message)));
        return false;
    }
    // The composition keeps this editor's screens only; screens of another mockup are dropped.
    m_document->edit([&](MockupRenderConfiguration& configuration) {
        LayersConfigDictionary screens;
        for (auto& [layerId, slot] : read->layersConfigDictionary) {
            if (configuration.layersConfigDictionary.contains(layerId)) {
                screens.emplace(layerId, std::move(slot));
            }
        }
        // emplace leaves an existing key alone, so the file's slots win and the editor's fill the
        // gaps: with screens A and B here and A and C in the file, the result is A from the file
        // and B from the editor.
        for (auto& [layerId, slot] : configuration.layersConfigDictionary) {
            screens.emplace(layerId, slot);
        }
        read->layersConfigDictionary = std::move(screens);
        // The render size belongs to this editor, not to the file, so it is carried over before
        // the whole configuration is replaced.
        read->maxRenderSize = configuration.maxRenderSize;
        configuration = std::move(*read);
    });
    Q_EMIT unsavedChanged(false);
    return true;
}

bool CompositionFiles::restore(const std::filesystem::path& file) {
    if (!open(QUrl::fromLocalFile(QString::fromStdString(file.string())))) {
        return false;
    }
    // open() has just announced false; this later signal is the one that must stand, since the
    // restored work matches no saved file.
    Q_EMIT unsavedChanged(true);
    return true;
}

}  // namespace corvisto
