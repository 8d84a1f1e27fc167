#pragma once

#include <QObject>

class QDialog;

// Makes Enter act on a dialog when the key comes up, not when it goes down.
// A dialog that closed on the press leaves the release to whichever window
// is next, and a tool that sends keys to a window by its id then fails to
// send it: the X server keeps the key held and repeats it into the next
// window for ever. While this lives, Enter pressed in the dialog clicks the
// focused push button, else the default one, on its release.
class EnterOnRelease : public QObject {
 public:
  explicit EnterOnRelease(QDialog& dialog);
  ~EnterOnRelease() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool inDialog(QObject* watched) const;
  void clickDefault();

  QDialog& m_dialog;
  bool m_pressed = false;
};
