/*
 * Keeps a copy of a mockup's unsaved composition on disk and finds copies left by an earlier run.
 * Editor signals drive it: changes to unsaved work restart a timer whose timeout writes the copy,
 * while work that is no longer unsaved, or an editor that is left, stops the timer and deletes the
 * folder. Folder names are the mockup id in hex, and the search decodes them back to ids, so the
 * encoder and the decoder must stay each other's inverse.
 */
#include "editor/RecoveryCopy.h"

#include <iostream>

#include "editor/MockupDetailsViewModel.h"
#include "render/CompositionFile.h"

namespace corvisto {
namespace {

constexpr const char* kCompositionName = "composition.json";

// Mockup ids come from the catalogue: as hex they can name no other folder.
std::string folderName(const std::string& mockupId) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name;
    // Unsigned, so that a byte above 127 does not shift to a negative index. The high digit comes
    // first: 'a' (0x61) becomes "61".
    for (const unsigned char c : mockupId) {
        name += kDigits[c >> 4];
        name += kDigits[c & 0xF];
    }
    return name;
}

std::optional<std::string> mockupIdOf(const std::string& folder) {
    if (folder.empty() || folder.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string id;
    for (std::size_t at = 0; at < folder.size(); at += 2) {
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') {
                return c - '0';
            }
            // Only the lower-case digits folderName() writes are taken; another character gives
            // -1, which rejects the whole name.
            return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        const int high = digit(folder[at]);
        const int low = digit(folder[at + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        id += static_cast<char>(high * 16 + low);
    }
    return id;
}

}  // namespace

RecoveryCopy::RecoveryCopy(MockupDetailsViewModel* editor, std::filesystem::path root)
    : QObject(editor), m_editor(editor), m_root(std::move(root)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &RecoveryCopy::write);
    const auto removeCopy = [this] {
        // Stopped before the folder goes, or a write still waiting could bring the copy back.
        m_settle.stop();
        remove(m_root, m_editor->mockup().id);
    };
    connect(editor->document(), &MockupDocument::configurationChanged, this, [this] {
        if (m_editor->hasUnsavedChanges()) {
            // Starting a running timer begins its wait again, so the write comes kSettleMs after
            // the last of a run of edits.
            m_settle.start();
        }
    });
    connect(editor, &MockupDetailsViewModel::hasUnsavedChangesChanged, this, [this, removeCopy] {
        if (m_editor->hasUnsavedChanges()) {
            m_settle.start();
        } else {
            removeCopy();
        }
    });
    connect(editor, &MockupDetailsViewModel::left, this, removeCopy);
}

std::vector<RecoveryCopy::LeftBehind> RecoveryCopy::leftBehind(const std::filesystem::path& root) {
    std::vector<LeftBehind> found;
    std::error_code error;
    // With the error code, a root that cannot be opened, such as one not made yet, gives no
    // entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const auto id = mockupIdOf(entry.path().filename().string());
        const auto file = entry.path() / kCompositionName;
        if (id && std::filesystem::is_regular_file(file, error)) {
            found.push_back({*id, file});
        }
    }
    return found;
}

void RecoveryCopy::remove(const std::filesystem::path& root, const std::string& mockupId) {
    std::error_code error;
    std::filesystem::remove_all(root / folderName(mockupId), error);
}

void RecoveryCopy::write() {
    if (!m_editor->hasUnsavedChanges()) {
        return;
    }
    const auto folder = m_root / folderName(m_editor->mockup().id);
    // A fresh folder each time: pictures the work no longer uses do not linger.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    const auto written = writeCompositionFile(m_editor->configuration(), folder / kCompositionName);
    // A failed write is only logged, so editing goes on without a copy.
    if (!written) {
        std::cerr << "could not keep a recovery copy: " << written.error().message << '\n';
    }
}

}  // namespace corvisto
