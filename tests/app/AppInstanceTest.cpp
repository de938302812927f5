// One running app per user: a second launch hands its files over through the private socket.
#include <sys/stat.h>

#include <QSignalSpy>
#include <chrono>
#include <future>

#include "AppFixture.h"
#include "app/AppInstance.h"

namespace corvisto::testing {
namespace {

using namespace std::chrono_literals;

class AppInstanceTest : public ::testing::Test {
protected:
    QString folder() const {
        return QString::fromStdString((m_runtime.path() / "corvisto").string());
    }

    TempDir m_runtime;
};

TEST_F(AppInstanceTest, ASecondLaunchHandsItsFilesToTheRunningApp) {
    AppInstance running(folder());
    ASSERT_TRUE(running.isPrimary());
    const AppInstance second(folder());
    EXPECT_FALSE(second.isPrimary());

    QSignalSpy received(&running, &AppInstance::filesReceived);
    const QStringList files{"/home/a/one.png", "/home/a/Poster 2.corvisto.json"};
    // The second launch blocks while it waits; the running app answers from its event loop.
    auto handed = std::async(std::launch::async, [&] { return second.handOff(files); });
    ASSERT_TRUE(waitFor([&] { return handed.wait_for(0s) == std::future_status::ready; }));
    EXPECT_TRUE(handed.get());
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), files);

    struct stat info {};
    ASSERT_EQ(::stat(folder().toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(AppInstanceTest, ThePlaceIsFreeAgainOnceTheRunningAppEnds) {
    { const AppInstance first(folder()); }
    const AppInstance next(folder());
    EXPECT_TRUE(next.isPrimary());
}

TEST_F(AppInstanceTest, AFolderOthersCanEnterIsNeverUsed) {
    ASSERT_EQ(::mkdir(folder().toLocal8Bit().constData(), 0755), 0);
    const AppInstance launch(folder());
    EXPECT_FALSE(launch.isPrimary());
    EXPECT_FALSE(launch.handOff({"/home/a/one.png"}));
}

}  // namespace
}  // namespace corvisto::testing
