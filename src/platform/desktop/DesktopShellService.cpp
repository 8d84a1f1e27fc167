/*
 * Opens a target through the desktop's URL handlers.
 */
#include "platform/desktop/DesktopShellService.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool DesktopShellService::open(const QString& target) {
  // An absolute path becomes a file URL; anything else is parsed tolerantly as a URL.
  const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target)
                                                  : QUrl(target, QUrl::TolerantMode);
  return url.isValid() && QDesktopServices::openUrl(url);
}
