// Every QML file of the app through the real engine, and every Qt Quick dialog the app declares
// opened as the app opens it: a QML module missing from the machine fails here, not when a user
// presses a button.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <set>

#include "AppFixture.h"
#include "common/TempDir.h"

namespace corvisto::testing {
namespace {

// Where the app's QML module keeps its files; the app loads its window from here.
const QString kModuleFolder = QStringLiteral(":/Corvisto");
const QString kModuleUrl = "qrc" + kModuleFolder;

QStringList appQmlFiles() {
    QStringList files;
    QDirIterator it(kModuleFolder, {QStringLiteral("*.qml")}, QDir::Files);
    while (it.hasNext()) {
        files.append(it.next());
    }
    files.sort();
    return files;
}

QString readText(const QString& file) {
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    return QString::fromUtf8(in.readAll());
}

// The Qt Quick dialog types the app's files declare (FileDialog, ColorDialog, ...).
std::set<QString> declaredDialogTypes() {
    static const QRegularExpression kDialog(QStringLiteral("\\b([A-Z]\\w*Dialog)\\s*\\{"));
    std::set<QString> types;
    for (const QString& file : appQmlFiles()) {
        const QString text = readText(file);
        if (!text.contains(QStringLiteral("import QtQuick.Dialogs"))) {
            continue;
        }
        for (auto it = kDialog.globalMatch(text); it.hasNext();) {
            // The app's own components named like dialogs are compiled above, not Qt's.
            const QString type = it.next().captured(1);
            if (!QFile::exists(kModuleFolder + "/" + type + ".qml")) {
                types.insert(type);
            }
        }
    }
    return types;
}

// Records every warning and error Qt prints while alive; the engine reports a module that is not
// installed and a type it cannot create this way when a dialog loads its implementation.
class EngineMessages {
public:
    EngineMessages() {
        s_messages = &m_messages;
        s_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (type != QtDebugMsg && type != QtInfoMsg) {
                    s_messages->append(message);
                }
                s_previous(type, context, message);
            });
    }
    ~EngineMessages() {
        qInstallMessageHandler(s_previous);
        s_messages = nullptr;
    }
    EngineMessages(const EngineMessages&) = delete;
    EngineMessages& operator=(const EngineMessages&) = delete;

    QString text() const { return m_messages.join('\n'); }

private:
    static inline QStringList* s_messages = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    QStringList m_messages;
};

// Whether `file` declares a singleton, which the engine creates itself rather than as a component.
bool isSingleton(const QString& file) {
    return readText(file).contains(QStringLiteral("pragma Singleton"));
}

// Compiling a file resolves its imports and types; singletons are created as the app's files
// reach them. The screens that create each component with its required objects are tested on
// their own.
TEST(QmlLoadTest, EveryFileOfTheAppCompilesWithTheInstalledModules) {
    const QStringList files = appQmlFiles();
    ASSERT_TRUE(files.contains(kModuleFolder + "/Main.qml")) << files.join(' ').toStdString();
    QQmlApplicationEngine engine;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QQmlComponent component(&engine);
        if (isSingleton(file)) {
            // Beside the app's files, which reach the singleton through their folder.
            component.setData(QStringLiteral("import QtQml\n"
                                             "QtObject { property var singleton: %1 }\n")
                                  .arg(QFileInfo(file).baseName())
                                  .toUtf8(),
                              QUrl(kModuleUrl + "/SingletonUser.qml"));
        } else {
            component.loadUrl(QUrl(kModuleUrl + "/" + QFileInfo(file).fileName()));
        }
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        if (isSingleton(file)) {
            const std::unique_ptr<QObject> user(component.create());
            ASSERT_NE(user, nullptr) << component.errorString().toStdString();
            EXPECT_NE(user->property("singleton").value<QObject*>(), nullptr);
        }
    }
}

class QmlDialogTest : public ::testing::TestWithParam<QString> {
protected:
    // A window holding one dialog of the type under test, as the app's screens hold theirs.
    QObject* openDialog(const QString& type, const QString& properties = {}) {
        m_component.setData(QStringLiteral("import QtQuick\n"
                                           "import QtQuick.Controls\n"
                                           "import QtQuick.Dialogs\n"
                                           "ApplicationWindow {\n"
                                           "    width: 900; height: 700; visible: true\n"
                                           "    property alias dialog: dialog\n"
                                           "    %1 { id: dialog; %2 }\n"
                                           "}\n")
                                .arg(type, properties)
                                .toUtf8(),
                            QUrl(QStringLiteral("qrc:/DialogHost.qml")));
        m_window.reset(qobject_cast<QQuickWindow*>(m_component.create()));
        if (!m_window) {
            ADD_FAILURE() << m_component.errorString().toStdString();
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        auto* dialog = m_window->property("dialog").value<QObject*>();
        QMetaObject::invokeMethod(dialog, "open");
        EXPECT_TRUE(waitFor([dialog] { return dialog->property("visible").toBool(); }))
            << type.toStdString() << " did not open";
        return dialog;
    }

    QQmlApplicationEngine m_engine;
    QQmlComponent m_component{&m_engine};
    std::unique_ptr<QQuickWindow> m_window;
};

TEST(QmlDialogTypes, TheAppDeclaresItsFileAndColourDialogs) {
    const std::set<QString> types = declaredDialogTypes();
    EXPECT_TRUE(types.count("FileDialog"));
    EXPECT_TRUE(types.count("ColorDialog"));
}

TEST_P(QmlDialogTest, OpensWithoutAnyWarning) {
    const EngineMessages messages;
    QObject* dialog = openDialog(GetParam());
    ASSERT_NE(dialog, nullptr);
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(waitFor([dialog] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(messages.text(), QString());
}

INSTANTIATE_TEST_SUITE_P(AppDialogs, QmlDialogTest, ::testing::ValuesIn([] {
                             const std::set<QString> types = declaredDialogTypes();
                             return std::vector<QString>(types.begin(), types.end());
                         }()),
                         [](const auto& type) { return type.param.toStdString(); });

// The file dialog returns the file the user picked, for opening as for saving.
class QmlFileDialogTest : public QmlDialogTest {};

TEST_F(QmlFileDialogTest, ReturnsTheChosenFile) {
    const TempDir folder;
    const QString picked = QString::fromStdString((folder.path() / "picked.json").string());
    QFile(picked).open(QIODevice::WriteOnly);
    for (const char* mode : {"FileDialog.OpenFile", "FileDialog.SaveFile"}) {
        SCOPED_TRACE(mode);
        const EngineMessages messages;
        QObject* dialog =
            openDialog("FileDialog",
                       QStringLiteral("fileMode: %1; currentFolder: \"%2\"; selectedFile: \"%3\"")
                           .arg(mode, QUrl::fromLocalFile(folder.path().c_str()).toString(),
                                QUrl::fromLocalFile(picked).toString()));
        ASSERT_NE(dialog, nullptr);
        QMetaObject::invokeMethod(dialog, "accept");
        EXPECT_TRUE(waitFor([dialog] { return !dialog->property("visible").toBool(); }));
        EXPECT_EQ(dialog->property("selectedFile").toUrl().toLocalFile(), picked);
        EXPECT_EQ(messages.text(), QString());
    }
}

}  // namespace
}  // namespace corvisto::testing
