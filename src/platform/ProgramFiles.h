#pragma once

#include <QString>
#include <QStringList>

// Where the program's own files are: the engine library, the engine process
// and the sounds. A build keeps them beside the program; an installed
// program keeps them in lib/kestrovia and share/kestrovia beside its bin
// folder. The working folder comes last, so a file dropped into whatever
// folder the program happens to start in never replaces one of its own.
namespace programfiles {

// The folders searched, in order.
QStringList folders();

// The first of `folders()` that holds `fileName`; the working folder's path
// when none does.
QString path(const QString& fileName);

}  // namespace programfiles
