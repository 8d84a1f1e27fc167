#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// The configuration the provisioning service sends: where to register, the
// window texts, the encryption keys and switches and the engine numbers.
// Missing tags leave empty texts and zero numbers.
struct ProvisioningResult {
  QString proxyAddress;    // ip
  QString registrar;       // registrarip
  QString headerText;      // header
  QString footerText;      // footer
  QString callRecordsUrl;  // myaccounts; "u1s1er" stands for the user name
  QString oldKey;          // oldkey as sent
  QByteArray oldKeyBytes;  // low byte of each character, at most kMaxOldKeyBytes
  QString newKey;          // "off" or "NNN-NNN" or "NNN-NNN-NNN"
  int newKeyDashes = 0;
  std::array<int, 3> keyNumbers{};  // the third only with two dashes
  QString vpn;
  bool vpnOn = false;  // vpn is exactly "on"
  QString prefix;
  std::array<int, 3> prefixNumbers{};
  int size = 0;
  int rereg = 0;
  int sprt = 0;
  QString keep;  // also kept as text by the main window
  int keepNumber = 0;
  int rtrp = 0;
  QString email;

  // The engine takes the old key as a C string from a 100-byte buffer.
  static constexpr qsizetype kMaxOldKeyBytes = 99;
};
