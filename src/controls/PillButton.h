#pragma once

#include <QString>

class CButtonST;
class QWidget;

// A small rounded skin button with its caption drawn on it, as the side
// panels use for their commands.
CButtonST* makePillButton(int controlId, const QString& caption, const QString& tooltip,
                          QWidget* parent);
