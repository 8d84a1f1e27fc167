#pragma once

#include <QDialog>
#include <optional>

#include "engine/CodecPriorities.h"
#include "settings/ApplicationSettings.h"
#include "settings/CNetwork.h"
#include "settings/NetworkSettings.h"

class AccountTable;
class CAccountConfig;
class CApplication;
class CCodec;
class CodecSettingsHost;
class GeneralSettings;
class QStackedWidget;
class QTreeWidget;

// The "Settings" window: a tree of pages on the left ("General", "Codec",
// "Network") and the selected page on the right. Run modally; a page's OK
// or Cancel ends it.
class COptions : public QDialog {
  Q_OBJECT

 public:
  // What the pages start from and save through.
  struct Pages {
    GeneralSettings& general;
    ApplicationSettings current;
    CodecSettingsHost& codecs;
    std::optional<codecpriorities::CodecFile> codecFile;
    NetworkSettings::Read network;
    CNetwork::Save saveNetwork;
    CNetwork::ShowMessage showMessage;
    // The account table behind the "Account 1" ... "Account 8" items; none
    // leaves them out.
    AccountTable* accounts = nullptr;
  };

  COptions(const Pages& pages, QWidget* parent);

  CApplication* generalPage() const { return m_general; }
  CCodec* codecPage() const { return m_codec; }
  CNetwork* networkPage() const { return m_network; }
  CAccountConfig* accountPage() const { return m_accounts; }
  // Whether the account page changed the default account.
  bool defaultAccountChanged() const;
  // Shows the page named in the tree ("General", "Codec", "Network",
  // "Account 1" ... "Account 8").
  void selectPage(const QString& name);

 private:
  QTreeWidget* m_tree = nullptr;
  QStackedWidget* m_pages = nullptr;
  CApplication* m_general = nullptr;
  CCodec* m_codec = nullptr;
  CNetwork* m_network = nullptr;
  CAccountConfig* m_accounts = nullptr;
};
