#pragma once

// Set while a modal message or the About box of the main window is shown,
// so that a second one is not opened on top of it.
class PopupGuard {
 public:
  // The process-wide guard the windows share.
  static PopupGuard& process();

  bool isSet() const { return m_depth > 0; }

  // Holds the guard for its lifetime.
  class Scope {
   public:
    explicit Scope(PopupGuard& guard) : m_guard(guard) { ++m_guard.m_depth; }
    ~Scope() { --m_guard.m_depth; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    PopupGuard& m_guard;
  };

 private:
  int m_depth = 0;
};
