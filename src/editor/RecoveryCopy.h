// An automatic copy of the editor's unsaved work in the user's state folder, so that the next
// launch after a crash or a kill can offer it back.
#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

namespace corvisto {

class MockupDetailsViewModel;

/// Owned by the editor it watches; main thread only. Once edits have settled it writes the
/// composition, pictures beside it, into a folder of the mockup's own under the recovery
/// folder; once the work is saved, reset or left, the folder goes.
class RecoveryCopy : public QObject {
    Q_OBJECT

public:
    /// How long edits must pause before the copy is written.
    static constexpr int kSettleMs = 1500;

    RecoveryCopy(MockupDetailsViewModel* editor, std::filesystem::path root);

    /// A copy an earlier run left behind.
    struct LeftBehind {
        std::string mockupId;
        std::filesystem::path file;
    };
    /// The copies under `root`, in no particular order.
    static std::vector<LeftBehind> leftBehind(const std::filesystem::path& root);
    /// Removes the copy of `mockupId` under `root`, if any.
    static void remove(const std::filesystem::path& root, const std::string& mockupId);

private:
    void write();

    MockupDetailsViewModel* m_editor;
    std::filesystem::path m_root;
    QTimer m_settle;
};

}  // namespace corvisto
