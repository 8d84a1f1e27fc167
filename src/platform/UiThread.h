#pragma once

#include <QCoreApplication>
#include <QThread>

// Engine events and the state they change belong to the UI thread. A debug
// build stops where one arrives on another thread; a release build checks
// nothing.
inline void assertUiThread() {
  Q_ASSERT_X(!QCoreApplication::instance() ||
                 QThread::currentThread() == QCoreApplication::instance()->thread(),
             "assertUiThread", "an engine event reached the UI's state off the UI thread");
}
