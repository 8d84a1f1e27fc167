#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Only one copy of the program runs: the first takes a lock named after the
// product version and keeps it until the process ends.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& name);
  // False when another live process holds the lock.
  bool acquire();

 private:
  std::unique_ptr<QLockFile> m_lock;
};
