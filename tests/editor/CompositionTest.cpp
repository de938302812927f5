// Saving a composition and opening it again in a new editor of the same mockup.
#include <QUrl>

#include "EditorSupport.h"
#include "platform/Resources.h"

namespace corvisto::testing {
namespace {

// Edits a configuration in one editor, saves it to a file and reads it back through a second
// editor, so the checks see what the file carried. The first editor has to load before it can be
// edited, and the second has to load before it opens the file. The test ends with an open that
// fails, which must leave the second editor as it was.
class CompositionTest : public EditorFixture {};

TEST_F(CompositionTest, ASavedCompositionOpensWithItsPicturesAndSettings) {
    serveSample();
    auto editor = this->editor("devices-trio");
    ASSERT_TRUE(appear(*editor));
    // Taking the first key spares the test from naming a layer id. The other two screens stay
    // untouched, and the size of 3 checked later shows that they came back too.
    const std::string screen = editor->configuration().layersConfigDictionary.begin()->first;
    const SharedBytes mine = *loadResource("wave5.jpg");
    editor->edit([&](MockupRenderConfiguration& c) {
        c.layersConfigDictionary.at(screen).data = mine;
        c.layersConfigDictionary.at(screen).aspectFill = true;
        c.flip = true;
        c.backgroundFill = "Gradient";
    });
    const QUrl file =
        QUrl::fromLocalFile(QString::fromStdString((m_home.path() / "mine.json").string()));
    ASSERT_TRUE(editor->compositions()->save(file));
    ASSERT_TRUE(settle(*editor));

    auto reopened = this->editor("devices-trio");
    ASSERT_TRUE(appear(*reopened));
    ASSERT_TRUE(reopened->compositions()->open(file));
    const auto& configuration = reopened->configuration();
    EXPECT_EQ(*configuration.layersConfigDictionary.at(screen).data, *mine);
    EXPECT_TRUE(configuration.layersConfigDictionary.at(screen).aspectFill);
    EXPECT_EQ(configuration.layersConfigDictionary.size(), 3u);
    EXPECT_TRUE(reopened->mockupSection()->flip());
    EXPECT_EQ(reopened->mockupSection()->backgroundKind(),
              MockupSectionViewModel::BackgroundKind::Gradient);
    ASSERT_TRUE(settle(*reopened));

    // A file that cannot be opened gives false and a message, and the flip set by the earlier open
    // stays.
    EXPECT_FALSE(reopened->compositions()->open(QUrl::fromLocalFile("/no/such/composition.json")));
    EXPECT_FALSE(reopened->pictureMessage().isEmpty());
    EXPECT_TRUE(reopened->mockupSection()->flip());
}

}  // namespace
}  // namespace corvisto::testing
