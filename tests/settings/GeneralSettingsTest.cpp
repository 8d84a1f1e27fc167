// The general page's Apply, without and with its window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "settings/CApplication.h"
#include "settings/CCodec.h"
#include "settings/COptions.h"
#include "settings/GeneralSettings.h"
#include "settings/PageButtons.h"
#include "support/FakeServices.h"

// Lets gtest print a QString in failure output as quoted text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

// Stores each effect of Apply so tests can check it. adoptCallSettings joins both texts with '|',
// e.g. "25|/home/u/Calls".
class RecordingHost : public GeneralSettingsHost {
 public:
  void setAlwaysOnTop(bool onTop) override { this->onTop = onTop; }
  AutostartService& autostart() override { return fakeAutostart; }
  void adoptCallSettings(const QString& numberOfCalls, const QString& recordLocation) override {
    adopted = numberOfCalls + u'|' + recordLocation;
  }
  bool saveSettings(const QByteArray& fileBytes) override {
    saved = fileBytes;
    return true;
  }
  void showMessage(const QString& text) override { messages.append(text); }

  bool onTop = false;
  FakeAutostart fakeAutostart;
  QString adopted;
  QByteArray saved;
  QStringList messages;
};

// COptions needs a codec host; this one does nothing and reports no engine codecs.
class NoCodecs : public CodecSettingsHost {
 public:
  void saveCodecFile(const QByteArray&) override {}
  void applyCodecs() override {}
  QStringList engineCodecs() override { return {}; }
};

class GeneralSettingsTest : public ::testing::Test {
 protected:
  RecordingHost host;
  GeneralSettings settings{host};
};

TEST_F(GeneralSettingsTest, ValidSettingsTakeEffectAndAreSaved) {
  const ApplicationSettings values{1, 0, 1, "25", "/home/u/Calls"};
  // Valid values return true and reach every host call, with no message shown.
  EXPECT_TRUE(settings.Apply(values));
  EXPECT_TRUE(host.onTop);
  EXPECT_TRUE(host.fakeAutostart.enabled);
  EXPECT_EQ(host.saved, values.fileBytes());
  EXPECT_EQ(host.adopted, "25|/home/u/Calls");
  EXPECT_TRUE(host.messages.isEmpty());
}

// The entry exists, but for the program's old place: Apply must write it
// again rather than trust that it exists.
TEST_F(GeneralSettingsTest, ApplyWritesAnExistingEntryAgain) {
  host.fakeAutostart.enabled = true;
  // The fake starts enabled, yet turning launch on still writes the entry once; turning it off
  // then removes it without another write.
  EXPECT_TRUE(settings.Apply({0, 0, 1, "10", ""}));
  EXPECT_EQ(host.fakeAutostart.writes, 1);
  EXPECT_TRUE(settings.Apply({0, 0, 0, "10", ""}));
  EXPECT_FALSE(host.fakeAutostart.enabled);
  EXPECT_EQ(host.fakeAutostart.writes, 1);
}

// The flags take effect before the check; only saving waits for it.
TEST_F(GeneralSettingsTest, InvalidNumberSavesNothingButTheFlagsStillApply) {
  host.fakeAutostart.enabled = true;
  // "1000" makes Apply return false after the flags have already been applied, so nothing is saved
  // or adopted and only the check's message appears.
  EXPECT_FALSE(settings.Apply({1, 0, 0, "1000", ""}));
  EXPECT_TRUE(host.onTop);
  EXPECT_FALSE(host.fakeAutostart.enabled) << "unchecking launch removes the entry anyway";
  EXPECT_TRUE(host.saved.isEmpty());
  EXPECT_TRUE(host.adopted.isEmpty());
  EXPECT_EQ(host.messages, QStringList{"Number of Calls Should be less than one thousand"});
}

TEST_F(GeneralSettingsTest, WindowAppliesOnApplyAndOkClosesEvenWhenTheCheckFails) {
  NoCodecs codecs;
  // Only confirmBeforeClosing is set among the initial flags, and the saved read-back below shows
  // it survives Apply.
  COptions window({settings, {0, 1, 0, "10", "/rec"}, codecs, std::nullopt, {}, {}, {}}, nullptr);
  window.show();
  CApplication* page = window.generalPage();
  EXPECT_FALSE(page->applyButton()->isEnabled());
  // Apply stays disabled until a control changes; clicking the checkbox is enough.
  QTest::mouseClick(page->alwaysOnTop(), Qt::LeftButton);
  EXPECT_TRUE(page->applyButton()->isEnabled());
  page->numberOfCalls()->setText("30");
  QTest::mouseClick(page->applyButton(), Qt::LeftButton);
  const ApplicationSettings saved = ApplicationSettings::read(host.saved);
  EXPECT_EQ(saved.alwaysOnTop, 1);
  EXPECT_EQ(saved.confirmBeforeClosing, 1) << "the hidden flag keeps its stored value";
  EXPECT_EQ(saved.numberOfCalls, "30");
  EXPECT_EQ(saved.recordLocation, "/rec");
  EXPECT_FALSE(page->applyButton()->isEnabled());

  // Cleared so that the emptiness check after OK shows OK saved nothing.
  host.saved.clear();
  page->numberOfCalls()->setText("0");
  QPushButton* ok = nullptr;
  // OK is found through its controlId property; if several buttons matched, the last one found
  // would be used.
  for (auto* button : page->findChildren<QPushButton*>())
    if (button->property("controlId").toInt() == PageButtons::kOkId) ok = button;
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  // OK accepts and hides the window even though "0" fails the check; the failure shows only as a
  // message.
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_TRUE(host.saved.isEmpty());
  EXPECT_EQ(host.messages.last(), "Number of Calls Should be Greater than zero");
}

}  // namespace
