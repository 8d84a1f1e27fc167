/*
 * While offline, show only records its text. showOnline writes back the latest text, and does
 * nothing when already online.
 */
#include "mainwindow/StatusLine.h"

StatusLine::StatusLine(Write write) : m_write(std::move(write)) {}

void StatusLine::show(const QString& text) {
  m_latest = text;
  if (!m_offline) m_write(text);
}

void StatusLine::showOffline(const QString& text) {
  m_offline = true;
  m_write(text);
}

void StatusLine::showOnline() {
  if (!m_offline) return;
  m_offline = false;
  m_write(m_latest);
}
