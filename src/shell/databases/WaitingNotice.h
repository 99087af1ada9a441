#pragma once
#include <QString>
#include <functional>

// The program's waiting window (frmWaiting) while a database is being made. Shown and painted at
// once; closed by the guard's end, also when the work raises.
class WaitingNotice {
 public:
  explicit WaitingNotice(const QString& text);
  ~WaitingNotice();
  WaitingNotice(const WaitingNotice&) = delete;
  WaitingNotice& operator=(const WaitingNotice&) = delete;

  // Tests watch the window through these (shown with its text, then closed).
  using Observer = std::function<void(const QString& text, bool shown)>;
  static void SetObserver(Observer o);

 private:
  bool m_shown;
};
