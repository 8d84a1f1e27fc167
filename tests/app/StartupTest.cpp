/*
 * Drives one Startup run per test against fake services, a real EngineLibrary and FakeWindows,
 * which only record what would be shown. The tests cover a first start, a saved login whose flag
 * is zero or non-zero, a missing engine library, a second instance and a data folder that cannot
 * be made. A test either writes an encoded login with saveLogin or takes a lock before calling
 * run. The returned StartupResult, together with the recorded windows, messages and engine state,
 * shows which path startup took.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FakeEngineControl.h"
#include "app/Startup.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "platform/SingleInstance.h"
#include "support/FakeServices.h"
#include "support/TempDataHome.h"

namespace {

// Records the initial user name of each sign-in prompt and each main window start. runSignIn
// returns signInResult, so leaving it empty acts as the user cancelling the sign-in.
class FakeWindows : public StartupWindows {
 public:
  std::optional<SessionData> runSignIn(const QString& initialUserName) override {
    signInShownWith.append(initialUserName);
    return signInResult;
  }
  void runMainWindow(const MainWindowStart& start) override { mainWindowStarts.push_back(start); }

  std::optional<SessionData> signInResult;
  QStringList signInShownWith;
  std::vector<MainWindowStart> mainWindowStarts;
};

class StartupTest : public ::testing::Test {
 protected:
  // Builds a fresh Startup on each call, passing the instance name and by default the fake
  // engine's library path. Passing a path that does not exist drives the missing-engine case.
  StartupResult run(const QString& library = QString::fromUtf8(FakeEngineControl::libraryPath())) {
    Startup startup(fakes.services, engine, windows);
    return startup.run({QStringLiteral("Kestrovia 1.0.7"), library});
  }
  // The data folder must report Created, so this works only on a fresh home. Then the encoded
  // login goes into the account file, where the following run reads it.
  void saveLogin(const SavedLogin& login) {
    ASSERT_EQ(datafolder::create().result, datafolder::CreateResult::Created);
    QFile file(datafolder::filePath(datafolder::kAccountFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(savedlogin::encode(login));
  }

  TempDataHome home;
  FakeServices fakes;
  EngineLibrary engine;
  FakeWindows windows;
};

TEST_F(StartupTest, FirstStartCreatesTheDataFilesAndShowsTheSignIn) {
  windows.signInResult = SessionData{};
  EXPECT_EQ(run(), StartupResult::MainWindowClosed);
  EXPECT_EQ(QDir(datafolder::path()).entryList(QDir::Files).size(), 5);
  EXPECT_EQ(windows.signInShownWith, QStringList{QString()});
  ASSERT_EQ(windows.mainWindowStarts.size(), 1u);
  EXPECT_FALSE(windows.mainWindowStarts[0].startedFromSavedLogin);
  EXPECT_TRUE(windows.mainWindowStarts[0].signIn.has_value());
  EXPECT_TRUE(engine.isLoaded());
  EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

// A first field of zero prefills the sign-in with "alice". signInResult stays empty, so the prompt
// ends as a cancel and no main window opens.
TEST_F(StartupTest, FlagZeroShowsTheSignInPrefilledAndCancelEndsTheProgram) {
  saveLogin({0, QString(), QStringLiteral("alice"), QStringLiteral("secret")});
  EXPECT_EQ(run(), StartupResult::SignInCancelled);
  EXPECT_EQ(windows.signInShownWith, QStringList{QStringLiteral("alice")});
  EXPECT_TRUE(windows.mainWindowStarts.empty());
}

TEST_F(StartupTest, NonZeroFlagSkipsTheSignInAndHandsTheSavedValuesOn) {
  const SavedLogin saved{1, QStringLiteral("res"), QStringLiteral("bob"), QStringLiteral("pw")};
  saveLogin(saved);
  EXPECT_EQ(run(), StartupResult::MainWindowClosed);
  EXPECT_TRUE(windows.signInShownWith.isEmpty());
  ASSERT_EQ(windows.mainWindowStarts.size(), 1u);
  EXPECT_TRUE(windows.mainWindowStarts[0].startedFromSavedLogin);
  EXPECT_EQ(windows.mainWindowStarts[0].savedLogin, saved);
}

TEST_F(StartupTest, MissingEngineIsReportedAndStartUpGoesOn) {
  windows.signInResult = SessionData{};
  EXPECT_EQ(run(QStringLiteral("/nonexistent/Kestrovia.so")), StartupResult::MainWindowClosed);
  EXPECT_EQ(fakes.messages.shown, QStringList{QStringLiteral("Unable to Load DLL")});
  EXPECT_FALSE(engine.isLoaded());
  EXPECT_EQ(windows.mainWindowStarts.size(), 1u);
}

// The lock is held under the same name that run passes. Startup therefore returns SecondInstance
// before showing a window, a message or loading the engine.
TEST_F(StartupTest, SecondInstanceEndsSilently) {
  SingleInstance first(QStringLiteral("Kestrovia 1.0.7"));
  ASSERT_TRUE(first.acquire());
  EXPECT_EQ(run(), StartupResult::SecondInstance);
  EXPECT_TRUE(windows.signInShownWith.isEmpty());
  EXPECT_TRUE(fakes.messages.shown.isEmpty());
  EXPECT_FALSE(engine.isLoaded());
}

TEST_F(StartupTest, UnreachableDataFolderEndsWithoutWindows) {
  // A plain file with XDG_DATA_HOME pointed beneath it means the data folder can never be created.
  // rfind with position 0 checks that the captured output starts with the failure text.
  QFile blocker(home.path() + QStringLiteral("/file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/file/data")).toLocal8Bit());
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(), StartupResult::DataFolderMissing);
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("CreateDirectory failed (", 0), 0u);
  EXPECT_TRUE(windows.signInShownWith.isEmpty());
}

}  // namespace
