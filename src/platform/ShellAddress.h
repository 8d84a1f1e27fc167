#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Addresses from the operator's replies that the desktop is asked to open.
// The desktop opens whatever it is given (local files, other programs'
// handlers), so only web pages and a plain feedback address get through.
class ShellAddress {
 public:
  // `text` as an http or https address with a host; nullopt otherwise.
  static std::optional<QUrl> webPage(const QString& text);

  // local@domain of letters, digits and ".", "_", "+", "-" only: nothing that
  // could add headers or parameters to a mail.
  static bool isPlainEmail(const QString& address);

  // A mailto: address to `address` with `subject`, every part encoded;
  // nullopt when `address` is not a plain e-mail address.
  static std::optional<QUrl> mailTo(const QString& address, const QString& subject);
};
