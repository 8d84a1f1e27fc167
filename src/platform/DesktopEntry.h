#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Values of a desktop entry file, escaped so that a desktop reads back
// exactly the text given. A text with a control character (a line break
// would start a new key) is refused.
class DesktopEntry {
 public:
  // A string value: "\" as "\\", a leading space as "\s".
  static std::optional<QString> stringValue(const QString& text);

  // An Exec value that runs `arguments` (the program first): an argument
  // with a reserved character is quoted, with "\"", "`", "$" and "\"
  // escaped inside the quotes; "%" is doubled so it is no field code.
  static std::optional<QString> execValue(const QStringList& arguments);

 private:
  static QString quotedArgument(const QString& argument);
};
