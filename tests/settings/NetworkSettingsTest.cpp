// The network page: its file, its two checks, and the page's Apply and Ok.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "settings/CNetwork.h"
#include "settings/NetworkSettings.h"
#include "settings/PageButtons.h"

// Lets gtest print a QString in failure output as quoted text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

TEST(NetworkSettingsFile, ReadsBackWhatItWroteAndAShortFileAsFarAsItGoes) {
  // Field order is sipPort, stunPort, mediaPort, stunServer.
  const NetworkSettings written{5070, 3478, 10000, "stun.example.org"};
  const auto read = NetworkSettings::read(written.fileBytes());
  EXPECT_EQ(read.sipPort, 5070);
  EXPECT_EQ(read.stunPort, 3478);
  EXPECT_EQ(read.mediaPort, 10000);
  EXPECT_EQ(read.stunServer, "stun.example.org");
  // Six bytes hold the SIP port but not the whole STUN port, so stunPort and stunServer read back
  // unset rather than zero.
  const auto cut = NetworkSettings::read(written.fileBytes().left(6));
  EXPECT_EQ(cut.sipPort, 5070);
  EXPECT_FALSE(cut.stunPort.has_value());
  EXPECT_FALSE(cut.stunServer.has_value());
}

TEST(NetworkSettingsFile, ByteForByte) {
  const QByteArray bytes = QByteArray::fromHex(
      "CE130000"  // SIP port 5070
      "960D0000"  // STUN port 3478
      "10270000"  // media port 10000
      "FFFEFF06"
      "7300740075006E002E007800");  // STUN server "stun.x"
  const NetworkSettings written{5070, 3478, 10000, "stun.x"};
  // Writing must give these bytes exactly, and reading them must give back all four fields.
  EXPECT_EQ(written.fileBytes().toHex(), bytes.toHex());
  const auto read = NetworkSettings::read(bytes);
  EXPECT_EQ(read.sipPort, 5070);
  EXPECT_EQ(read.stunPort, 3478);
  EXPECT_EQ(read.mediaPort, 10000);
  EXPECT_EQ(read.stunServer, "stun.x");
}

TEST(NetworkForm, StunPortIsCheckedBeforeTheSipPortAndTheMediaPortNotAtAll) {
  // Form fields go SIP port, STUN port, media port, STUN server. Only the first problem is
  // returned, and the STUN port is checked first, so "5x" with "3y" reports the STUN port.
  EXPECT_EQ(networkFormProblem({"5x", "3y", "", ""}), "Stun Port Should be Numeric");
  EXPECT_EQ(networkFormProblem({"5x", "3478", "", ""}), "Sip Port Should be Numeric");
  // Blank ports raise no problem, and the media port is never checked.
  EXPECT_EQ(networkFormProblem({"", "", "abc", ""}), std::nullopt);
  // Blank or non-numeric ports are stored as 0, and leading digits are kept: "12ab" gives 12.
  const NetworkSettings stored = networkSettingsFrom({"", "", "abc", "stun"});
  EXPECT_EQ(stored.sipPort, 0);
  EXPECT_EQ(stored.stunPort, 0);
  EXPECT_EQ(stored.mediaPort, 0);
  EXPECT_EQ(networkSettingsFrom({"", "", "12ab", ""}).mediaPort, 12);
}

TEST(NetworkPage, OkClosesOnlyAfterAnApplyThatPassed) {
  QByteArray saved;
  QStringList shown;
  // Unset optionals show as empty fields. The two callbacks receive the bytes to save and any
  // message to show.
  CNetwork page(
      {5060, std::nullopt, std::nullopt, std::nullopt},
      [&saved](const QByteArray& bytes) { saved = bytes; },
      [&shown](const QString& text) { shown.append(text); }, nullptr);
  page.show();
  EXPECT_EQ(page.sipPort()->text(), "5060");
  EXPECT_TRUE(page.stunPort()->text().isEmpty());
  QSignalSpy closing(&page, &CNetwork::closeRequested);

  page.stunPort()->setText("34a");
  // OK with a bad STUN port shows the message, saves nothing and does not close; with a valid
  // value it saves first and then closes.
  QTest::mouseClick(page.button(PageButtons::kOkId), Qt::LeftButton);
  EXPECT_EQ(shown, QStringList{"Stun Port Should be Numeric"});
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_TRUE(closing.isEmpty());

  page.stunPort()->setText("3478");
  QTest::mouseClick(page.button(PageButtons::kOkId), Qt::LeftButton);
  ASSERT_EQ(closing.size(), 1);
  EXPECT_EQ(NetworkSettings::read(saved).stunPort, 3478);
}

}  // namespace
