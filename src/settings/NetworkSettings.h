#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The network page's values, kept in Network.bin in the working folder.
// Nothing else reads them.
struct NetworkSettings {
  int sipPort = 0;
  int stunPort = 0;
  int mediaPort = 0;
  QString stunServer;

  // Fields after a short or damaged part stay unset.
  struct Read {
    std::optional<int> sipPort, stunPort, mediaPort;
    std::optional<QString> stunServer;
  };
  static Read read(const QByteArray& fileBytes);
  QByteArray fileBytes() const;
};

// The page's texts checked and converted, or the message of the first check
// that fails (the STUN port before the SIP port; the media port is not
// checked: its leading digits count).
struct NetworkForm {
  QString sipPort, stunPort, mediaPort, stunServer;
};
std::optional<QString> networkFormProblem(const NetworkForm& form);
NetworkSettings networkSettingsFrom(const NetworkForm& form);
