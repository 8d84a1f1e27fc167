#pragma once

#include <QDialog>
#include <optional>

#include "engine/CodecPriorities.h"
#include "settings/ApplicationSettings.h"
#include "settings/CNetwork.h"
#include "settings/NetworkSettings.h"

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
  };

  COptions(const Pages& pages, QWidget* parent);

  CApplication* generalPage() const { return m_general; }
  CCodec* codecPage() const { return m_codec; }
  CNetwork* networkPage() const { return m_network; }
  // Shows the page named in the tree ("General", "Codec" or "Network").
  void selectPage(const QString& name);

 private:
  QTreeWidget* m_tree = nullptr;
  QStackedWidget* m_pages = nullptr;
  CApplication* m_general = nullptr;
  CCodec* m_codec = nullptr;
  CNetwork* m_network = nullptr;
};
