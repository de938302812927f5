/*
 * Checks which request paths an image root serves and which it refuses, against a real folder tree
 * in a temporary directory. SetUp builds the same tree for each fixture test; the test opens the
 * root, asks find() for paths, and either reads the returned descriptor back or expects no result.
 * The files hold short texts that differ from each other instead of image data, so a matching text
 * proves which file was reached. The last test needs no folder, since a content type follows from
 * the name alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TempDir.h"
#include "server/ImageRoot.h"

namespace corvisto {
namespace {

// A root folder with images, hidden files, links inside and out, and a secret image beside the
// root that nothing may reach. The secret is a PNG so that only the containment checks stand
// between it and a request, not the image-type filter.
class ImageRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.write("secret.png", "SECRET");
        m_folder.write("root/catalogue.json", "{}");
        m_folder.write("root/notes.txt", "notes");
        m_folder.write("root/.hidden.png", "hidden");
        m_folder.write("root/images/frame.png", "FRAME");
        m_folder.write("root/images/UPPER.PNG", "UPPER");
        m_folder.write("root/images/photo.jpeg", "JPEG");
        m_folder.write("root/images/.git/x.png", "git");
        // A folder named like an image: the extension alone must not make an entry servable.
        std::filesystem::create_directories(root() / "images/folder.png");
        // A relative target is resolved from the folder that holds the link. Two steps up from
        // root/images is the folder beside the root, so this link leaves it.
        link("../../secret.png", "images/escape.png");
        link(m_folder.path() / "secret.png", "images/absolute.png");
        link("frame.png", "images/inner.png");
        // This target and the next lie inside the root, but one is hidden and the other is a text
        // file. The links themselves have visible .png names, so a check of the requested name
        // alone would serve both.
        link("../.hidden.png", "images/to-hidden.png");
        link("../notes.txt", "images/notes.png");
        link(".", "images/loop");
        // Opening a FIFO for reading normally blocks until a writer appears, so a lookup that
        // opened it like a plain file would hang here. A failed ASSERT in SetUp keeps the test
        // body from running.
        ASSERT_EQ(::mkfifo((root() / "images/pipe.png").c_str(), 0600), 0);
    }

    std::filesystem::path root() const { return m_folder.path() / "root"; }

    void link(const std::filesystem::path& target, const char* name) const {
        std::filesystem::create_symlink(target, root() / name);
    }

    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so need a void
    // function.
    ImageRoot open() const {
        auto images = ImageRoot::open(root());
        EXPECT_TRUE(images) << images.error().message;
        return std::move(*images);
    }

    // Reads through the descriptor rather than by path, so the bytes come from the very file that
    // find() opened. A size() larger than the file shows up as a short read.
    static std::string contents(const ServedFile& file) {
        std::string text(file.size(), '\0');
        EXPECT_EQ(::pread(file.descriptor(), text.data(), text.size(), 0),
                  static_cast<ssize_t>(text.size()));
        return text;
    }

    testing::TempDir m_folder;
};

TEST_F(ImageRootTest, ServesImagesWithTheirContentType) {
    const auto images = open();
    struct Case {
        const char* path;
        const char* contents;
        const char* contentType;
    };
    for (const auto& [path, expected, type] :
         {Case{"/images/frame.png", "FRAME", "image/png"},
          Case{"/images/UPPER.PNG", "UPPER", "image/png"},
          Case{"/images/photo.jpeg", "JPEG", "image/jpeg"},
          Case{"/images/inner.png", "FRAME", "image/png"},
          Case{"/images/loop/loop/frame.png", "FRAME", "image/png"}}) {
        const auto file = images.find(path);
        ASSERT_TRUE(file) << path;
        EXPECT_EQ(contents(*file), expected) << path;
        EXPECT_EQ(file->contentType(), type) << path;
        EXPECT_EQ(file->size(), std::string_view(expected).size()) << path;
    }
}

TEST_F(ImageRootTest, ReachesNothingOutsideTheRootOrHidden) {
    const auto images = open();
    const auto secret = (m_folder.path() / "secret.png").string();
    // In order: paths without a leading slash, dot segments, the secret's own absolute path, empty
    // segments from doubled or trailing slashes, links that leave the root, hidden entries, other
    // file types, and entries that are no regular file or do not exist. The last one needs its
    // explicit length, 17 + 1 + 4 = 22, to keep what follows the NUL: a C call would stop at the
    // existing frame.png, while a check of the whole string sees a .png ending.
    const std::vector<std::string> paths{"",
                                         "/",
                                         "images/frame.png",
                                         "/../secret.png",
                                         "/images/../../secret.png",
                                         "/images/../frame.png",
                                         "/./images/frame.png",
                                         "/" + secret,
                                         "/" + secret.substr(1),
                                         "//images/frame.png",
                                         "/images//frame.png",
                                         "/images/frame.png/",
                                         "/images/escape.png",
                                         "/images/absolute.png",
                                         "/.hidden.png",
                                         "/images/to-hidden.png",
                                         "/images/.git/x.png",
                                         "/catalogue.json",
                                         "/notes.txt",
                                         "/images/notes.png",
                                         "/images/folder.png",
                                         "/images/pipe.png",
                                         "/images/missing.png",
                                         std::string("/images/frame.png\0.png", 22)};
    for (const auto& path : paths) {
        EXPECT_FALSE(images.find(path)) << path;
    }
}

TEST_F(ImageRootTest, RootReachedThroughALinkStillServes) {
    std::filesystem::create_directory_symlink(root(), m_folder.path() / "link-to-root");
    const auto images = ImageRoot::open(m_folder.path() / "link-to-root");
    ASSERT_TRUE(images);
    // The root reports its resolved location, not the link it was opened through.
    EXPECT_EQ(images->path(), std::filesystem::canonical(root()));
    EXPECT_TRUE(images->find("/images/frame.png"));
    EXPECT_FALSE(images->find("/images/escape.png"));
}

TEST_F(ImageRootTest, OpenRefusesMissingFoldersAndFiles) {
    EXPECT_FALSE(ImageRoot::open(m_folder.path() / "absent"));
    const auto file = ImageRoot::open(m_folder.path() / "secret.png");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().message, "not a folder: " + (m_folder.path() / "secret.png").string());
}

TEST(ImageContentType, OnlyRasterImages) {
    EXPECT_EQ(imageContentType("a.webp"), "image/webp");
    EXPECT_EQ(imageContentType("a.JPG"), "image/jpeg");
    EXPECT_EQ(imageContentType("a.heic"), "image/heic");
    // Only the last extension counts: a.png.txt is text, "png" has no dot, and "a." has nothing
    // after it. SVG is refused although it is an image format.
    for (const char* name : {"a.svg", "a.json", "a.png.txt", "png", "a."}) {
        EXPECT_FALSE(imageContentType(name)) << name;
    }
}

}  // namespace
}  // namespace corvisto
