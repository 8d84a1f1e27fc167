/*
 * Tests the CMainLogin sign-in window, built on an EngineLibrary this file never loads and on a
 * provisioning source that never answers. The tests check the window's controls, length limits and
 * masked password. They also check the tab order among user name, password and Save Password, and
 * that Return in the password field runs the sign-in. The last test checks that Escape leaves the
 * window open.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "FakeEngineControl.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineStarter.h"
#include "signin/CMainLogin.h"
#include "support/FakeServices.h"
#include "support/TempDataHome.h"

namespace {

// Counts each configuration request and always returns no reply, so any sign-in that reaches
// provisioning fails at that step.
class NoProvisioning : public ProvisioningSource {
 public:
  std::optional<QString> requestConfigurationReply() override {
    ++requests;
    return std::nullopt;
  }
  int requests = 0;
};

// Same lookup as in the other window tests: first descendant whose "controlId" matches id, cast to
// Widget, or null.
template <typename Widget = QWidget>
Widget* control(QWidget& window, int id) {
  for (QWidget* child : window.findChildren<QWidget*>())
    if (child->property("controlId").toInt() == id) return qobject_cast<Widget*>(child);
  return nullptr;
}

class CMainLoginTest : public ::testing::Test {
 protected:
  TempDataHome home;
  EngineLibrary engine;
  RegistrationState state;
  NoProvisioning provisioning;
  FakeServices fakes;
  // Built last so the engine, state, provisioning and fakes it refers to already exist; it gets an
  // empty library path and a null second argument.
  CMainLogin window{{engine, state, provisioning, fakes.network, fakes.messages, QString()},
                    nullptr};
};

TEST_F(CMainLoginTest, HasItsControlsWithLimitsAndMaskedPassword) {
  for (int id : {1026, 1027, 1269, 1302, 1304, 1305, 1313, 1298, 1199, 1200})
    EXPECT_NE(control(window, id), nullptr) << id;
  auto* user = control<QLineEdit>(window, CMainLogin::kUserNameEdit);
  auto* password = control<QLineEdit>(window, CMainLogin::kPasswordEdit);
  ASSERT_TRUE(user && password);
  EXPECT_EQ(user->maxLength(), 40);
  EXPECT_EQ(password->maxLength(), 40);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(control<QCheckBox>(window, CMainLogin::kSavePasswordCheck)->text(),
            QStringLiteral("Save Password"));
  // A non-empty mask means the window has a custom shape rather than a plain rectangle.
  EXPECT_FALSE(window.mask().isEmpty());
}

TEST_F(CMainLoginTest, TabCyclesUserPasswordSaveAndEnterInPasswordSignsIn) {
  // open() prefills the user name from the saved login; the password starts empty.
  window.controller().open(SavedLogin{0, QString(), QStringLiteral("alice"), QString()});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* user = control<QLineEdit>(window, CMainLogin::kUserNameEdit);
  auto* password = control<QLineEdit>(window, CMainLogin::kPasswordEdit);
  auto* save = control<QCheckBox>(window, CMainLogin::kSavePasswordCheck);
  EXPECT_EQ(user->text(), QStringLiteral("alice"));
  user->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(password->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(save->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(user->hasFocus());

  password->setFocus();
  // The password is typed here, after the tab checks, so Return runs the sign-in with both fields
  // filled.
  QTest::keyClicks(password, QStringLiteral("secret"));
  QTest::keyClick(password, Qt::Key_Return);
  // The sign-in ran: the exchange was asked for and failed, which cancels.
  EXPECT_EQ(provisioning.requests, 1);
  // A failed exchange closes the window as Rejected.
  EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(CMainLoginTest, EscapeDoesNotCloseTheWindow) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
