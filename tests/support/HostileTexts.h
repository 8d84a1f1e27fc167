#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <vector>

// Texts a caller, the operator or a data file could send, each of which
// misleads, hangs or kills a widget that reads it as markup.
inline std::vector<QString> hostileTexts() {
  return {QStringLiteral("<h1><font color=red>SPOOFED</font></h1>"),
          QStringLiteral("a:<img src=/dev/zero>"),
          QStringLiteral("<qt><a href=\"file:///etc/passwd\">x</a></qt>"),
          QStringLiteral("&lt;b&gt;1&lt;/b&gt; &amp;"),
          QStringLiteral("1\r\n2\t3\x01\x7f"
                         "4"),
          QStringLiteral("<b>") + QString(5000, u'W')};
}

// Whether a tooltip would load an image when Qt shows it.
inline bool toolTipLoadsAnImage(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return false;
  QTextDocument document;
  document.setHtml(tip);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
      if (fragment.fragment().charFormat().isImageFormat()) return true;
  return false;
}

// The words a tooltip shows, whitespace collapsed: a tooltip Qt reads as
// markup is laid out as such, so only the words can be compared.
inline QString toolTipWords(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip.simplified();
  QTextDocument document;
  document.setHtml(tip);
  return document.toPlainText().simplified();
}
