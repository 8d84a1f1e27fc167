/*
 * A single process-wide guard, built on first call and shared afterwards.
 */
#include "mainwindow/PopupGuard.h"

PopupGuard& PopupGuard::process() {
  static PopupGuard guard;
  return guard;
}
