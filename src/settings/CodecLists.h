#pragma once

#include <QList>
#include <QStringList>
#include <optional>

#include "engine/CodecPriorities.h"

// The codec page's two lists without widgets: the enabled codecs in order
// of preference and the disabled ones, as display names ("G711 uLaw" for
// "PCMU/8000/1", "G711 aLaw" for "PCMA/8000/1", other names as they are).
class CodecLists {
 public:
  // The file's lists, or the two defaults when it could not be read; then
  // every codec of the engine that neither list names, as disabled, so the
  // user can turn on what the engine can do.
  void load(const std::optional<codecpriorities::CodecFile>& file,
            const QStringList& engineCodecs = {});
  codecpriorities::CodecFile toFile() const;

  const QStringList& enabled() const { return m_enabled; }
  const QStringList& disabled() const { return m_disabled; }

  // ">" and "<": the selected rows, in list order, to the end of the other
  // list.
  void enable(QList<int> rows) { move(m_disabled, m_enabled, std::move(rows)); }
  void disable(QList<int> rows) { move(m_enabled, m_disabled, std::move(rows)); }
  // ">>" and "<<".
  void enableAll();
  void disableAll();
  // "^" and "\/": one selected enabled codec one place up or down; the row it
  // is at afterwards, or nullopt when nothing moved.
  std::optional<int> raise(const QList<int>& rows);
  std::optional<int> lower(const QList<int>& rows);

  static QString displayName(const QString& payloadName);
  static QString payloadName(const QString& displayName);

 private:
  static void move(QStringList& from, QStringList& to, QList<int> rows);

  QStringList m_enabled;
  QStringList m_disabled;
};
