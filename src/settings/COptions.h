#pragma once

#include <QDialog>
#include <optional>

#include "engine/CodecPriorities.h"
#include "settings/ApplicationSettings.h"

class CApplication;
class CCodec;
class CodecSettingsHost;
class GeneralSettings;
class QStackedWidget;
class QTreeWidget;

// The "Settings" window: a tree of pages on the left ("General", "Codec")
// and the selected page on the right. Run modally; a page's OK or Cancel
// ends it.
class COptions : public QDialog {
  Q_OBJECT

 public:
  COptions(GeneralSettings& settings, const ApplicationSettings& current, CodecSettingsHost& codecs,
           const std::optional<codecpriorities::CodecFile>& codecFile, QWidget* parent);

  CApplication* generalPage() const { return m_general; }
  CCodec* codecPage() const { return m_codec; }
  // Shows the page named in the tree ("General" or "Codec").
  void selectPage(const QString& name);

 private:
  QTreeWidget* m_tree = nullptr;
  QStackedWidget* m_pages = nullptr;
  CApplication* m_general = nullptr;
  CCodec* m_codec = nullptr;
};
