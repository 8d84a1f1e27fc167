#pragma once

#include <QString>
#include <QStringList>

// What the program is asked to do by its arguments: run (and call a link),
// or print its help or version and end. Arguments that start with "-" and
// are not ours belong to Qt.
class CommandLine {
 public:
  enum class Action { Run, PrintHelp, PrintVersion };

  // `arguments` without the program's own name.
  static CommandLine read(const QStringList& arguments);

  Action action() const { return m_action; }
  // The click-to-call link; the words of a link split by an unquoted shell
  // (`tel:+49 30 1234`) are joined again.
  const QString& link() const { return m_link; }

  static QString helpText();
  static QString versionText();

 private:
  Action m_action = Action::Run;
  QString m_link;
};
